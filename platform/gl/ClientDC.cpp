#include "platform/gl/ClientDC.h"

#include "platform/window/ChildWindow.h"

CClientDC::CClientDC(CWnd *pWnd)
{
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pWnd))
        m_hDC = pWindow->GetDC();
}

// The window keeps its own device context; there is nothing to give back.
CClientDC::~CClientDC() = default;
