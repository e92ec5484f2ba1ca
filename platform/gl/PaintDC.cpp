/*
 * Stores BeginPaint's handle, or leaves m_hDC untouched without a child window.
 */
#include "platform/gl/PaintDC.h"

#include "platform/window/ChildWindow.h"

CPaintDC::CPaintDC(CWnd *pWnd)
{
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pWnd))
        m_hDC = pWindow->BeginPaint(pWnd);
}
