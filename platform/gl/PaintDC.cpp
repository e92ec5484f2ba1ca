#include "platform/gl/PaintDC.h"

#include "platform/window/ChildWindow.h"

CPaintDC::CPaintDC(CWnd *pWnd)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pWnd);
    if (!pWindow)
        return;
    m_hDC = pWindow->BeginPaint(pWnd);
}

CPaintDC::~CPaintDC() = default;
