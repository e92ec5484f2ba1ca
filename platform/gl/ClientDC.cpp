#include "platform/gl/ClientDC.h"

#include "platform/window/ChildWindow.h"

// The window keeps its own device context: there is nothing to give back when this goes.
CClientDC::CClientDC(CWnd *pWnd)
{
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pWnd))
        m_hDC = pWindow->GetDC();
}
