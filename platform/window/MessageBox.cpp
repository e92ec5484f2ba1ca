#include "platform/window/MessageBox.h"

#include "platform/window/ModalOwner_p.h"
#include "platform/window/QtHandle.h"
#include "platform/core/Resource.h"

#include <QApplication>
#include <QMessageBox>

int AfxMessageBox(const char *pszText, [[maybe_unused]] UINT nType)
{
    // MB_OK is the only style the program uses.
    QWidget *pActive = QApplication::activeWindow();
    // Made before the box, so that the owner takes the activation back once it has gone.
    const AfxModalOwner owner(pActive ? pActive : AfxWidget(AfxMainWnd()));
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(AfxLoadString(AFX_IDS_APP_TITLE)),
                    QString::fromUtf8(pszText ? pszText : ""), QMessageBox::Ok, owner.Owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return IDOK;
}
