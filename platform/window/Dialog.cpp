#include "platform/window/Dialog.h"

#include "platform/window/DialogTemplate_p.h"
#include "platform/window/ModalOwner_p.h"
#include "platform/window/QtHandle.h"
#include "platform/core/Resource.h"

#include <QDialog>
#include <QPointer>

namespace {

// Esc and the close box come as reject(): they reach the dialog as the Cancel command, so
// that OnCancel decides whether it ends.
class DialogWindow final : public QDialog
{
public:
    using QDialog::QDialog;

    void reject() override
    {
        if (CWnd *pDialog = CWnd::FromHandle(AfxHandleOf(this)))
            pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

protected:
    // A modal dialog takes the keyboard when it comes up; without a window manager nobody
    // else would hand it over, and keys would go on reaching the blocked owner's focus.
    void showEvent(QShowEvent *pEvent) override
    {
        QDialog::showEvent(pEvent);
        activateWindow();
    }
};

Qt::WindowFlags windowFlags(DWORD dwStyle)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((dwStyle & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (dwStyle & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd)
    : m_nIDTemplate(nIDTemplate),
      m_pParentWnd(pParentWnd)
{
}

INT_PTR CDialog::DoModal()
{
    const DLGTEMPLATEDATA *pTemplate = AfxFindDialogTemplate(m_nIDTemplate);
    if (m_hWnd || !pTemplate)
        return -1;

    // Made before the window, so that the owner takes the activation back once it has gone.
    const AfxModalOwner owner(AfxWidget(m_pParentWnd ? m_pParentWnd : AfxMainWnd()));
    QPointer<DialogWindow> pWindow
        = new DialogWindow(owner.Owner(), windowFlags(pTemplate->dwStyle));
    pWindow->setWindowTitle(QString::fromUtf8(pTemplate->pszCaption ? pTemplate->pszCaption : ""));
    AfxCreateDialogControls(pWindow, m_nIDTemplate);
    AfxAttachWindow(this, pWindow, 0, AfxOwnership::ObjectOwnsWindow);

    m_nModalResult = -1;
    bool bEnded = false;
    QObject::connect(pWindow, &QDialog::finished, pWindow, [&bEnded]() { bEnded = true; });
    if (OnInitDialog() && pWindow) {
        for (QWidget *p = pWindow->nextInFocusChain(); p && p != pWindow;
             p = p->nextInFocusChain()) {
            if ((p->focusPolicy() & Qt::TabFocus) && p->isEnabled() && p->isVisibleTo(pWindow)) {
                p->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // OnInitDialog may have ended the dialog already; then it is never shown.
    if (pWindow && !bEnded)
        pWindow->exec();
    const int nResult = pWindow && bEnded ? m_nModalResult : -1;
    // The window goes now, whatever ended the loop; deleting it detaches this object.
    delete pWindow;
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (auto *pWindow = qobject_cast<QDialog *>(AfxWidget(this)))
        pWindow->done(nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
