#include "platform/window/EditTextValidator.h"

CEditTextValidator::CEditTextValidator(QObject *pParent)
    : QValidator(pParent)
{
}

QValidator::State CEditTextValidator::validate(QString &strInput, int &nPos) const
{
    // The box takes the shortened text in place of the one given, and reports one change.
    const qsizetype nNul = strInput.indexOf(QChar(u'\0'));
    if (nNul >= 0) {
        strInput.truncate(nNul);
        if (nPos > nNul)
            nPos = static_cast<int>(nNul);
    }
    return Acceptable;
}
