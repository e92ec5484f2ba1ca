/*
 * Begins the painting of a window: takes its device context, clears its paint and erase marks,
 * then has the background erased if that was due.
 */
#include "platform/PaintDC.h"

#include "platform/ChildWindow.h"
#include "platform/Wnd.h"

CPaintDC::CPaintDC(CWnd *pWnd)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pWnd);
    if (!pWindow)
        return;
    m_hDC = pWindow->GetDC();
    // Remembered before the reset; a mark that the erase handler sets again therefore survives.
    const bool bErase = pWindow->m_bNeedsErase;
    pWindow->m_bNeedsPaint = false;
    pWindow->m_bNeedsErase = false;
    if (bErase)
        pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC));
}

CPaintDC::~CPaintDC() = default;
