#include "platform/MessageBox.h"

#include "platform/QtHandle.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QMessageBox>

int AfxMessageBox(const char *pszText, UINT nType)
{
    Q_UNUSED(nType); // MB_OK is the only style the program uses.
    QWidget *pParent = QApplication::activeWindow();
    if (!pParent && AfxGetApp())
        pParent = AfxWidget(AfxGetApp()->m_pMainWnd);

    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(AfxLoadString(AFX_IDS_APP_TITLE)),
                    QString::fromUtf8(pszText ? pszText : ""), QMessageBox::Ok, pParent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // A window manager gives the activation back to the owner; without one nobody would.
    if (pParent)
        pParent->activateWindow();
    return IDOK;
}
