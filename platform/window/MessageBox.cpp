#include "platform/window/MessageBox.h"

#include "platform/window/QtHandle.h"
#include "platform/core/Resource.h"
#include "platform/window/Wnd.h"

#include <QApplication>
#include <QMessageBox>

int AfxMessageBox(const char *pszText, UINT nType)
{
    Q_UNUSED(nType); // MB_OK is the only style the program uses.
    QWidget *pParent = QApplication::activeWindow();
    if (!pParent)
        pParent = AfxWidget(AfxMainWnd());

    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(AfxLoadString(AFX_IDS_APP_TITLE)),
                    QString::fromUtf8(pszText ? pszText : ""), QMessageBox::Ok, pParent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // A window manager gives the activation back to the owner; without one nobody would.
    if (pParent)
        pParent->activateWindow();
    return IDOK;
}
