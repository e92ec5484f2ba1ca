#pragma once

// CEditTextValidator: keeps a single-line box's text as a classic edit control holds it, so
// that the box shows exactly what the program reads from it.
//
// Implemented: a text with a NUL character (pasted, typed or set) ends at the first NUL; the
// caret stays within what is left.
// Left out: line ends, length limits and character filters, none of which the form's boxes
// have.

#include <QValidator>

class CEditTextValidator : public QValidator
{
    Q_OBJECT

public:
    explicit CEditTextValidator(QObject *pParent);

    State validate(QString &strInput, int &nPos) const override;
};
