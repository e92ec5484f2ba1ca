#include "platform/FrameWnd.h"

#include "platform/QtHandle.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QMainWindow>

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT &cs)
{
    Q_UNUSED(cs);
    return TRUE;
}

BOOL CFrameWnd::Create(const char *pszTitle)
{
    CREATESTRUCT cs{ 0, 0, 640, 480, 0 };
    if (!PreCreateWindow(cs))
        return FALSE;
    auto *pWindow = new QMainWindow;
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->setWindowTitle(QString::fromUtf8(pszTitle ? pszTitle : ""));
    pWindow->resize(cs.cx, cs.cy);
    AfxAttachWindow(this, pWindow, 0, AfxOwnership::ObjectOwnsWindow);
    return TRUE;
}

void CFrameWnd::InitialUpdateFrame()
{
    if (m_pViewActive)
        m_pViewActive->OnInitialUpdate();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode))
        return TRUE;
    CWinApp *pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode) ? TRUE : FALSE;
}

void CFrameWnd::PostNcDestroy()
{
    // The view went with the window's children already.
    m_pViewActive = nullptr;
    if (CWinApp *pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    delete this;
}
