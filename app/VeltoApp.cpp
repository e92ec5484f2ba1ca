#include "app/VeltoApp.h"

#include "app/MainFrame.h"
#include "form/VeltoView.h"

BOOL CVeltoApp::InitInstance()
{
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    auto *pFrame = new CMainFrame;
    if (!pFrame->Create("Untitled - velto")) {
        delete pFrame;
        return FALSE;
    }
    m_pMainWnd = pFrame;

    auto *pView = new CVeltoView;
    if (!pView->Create(pFrame)) {
        delete pView;
        return FALSE;
    }
    pFrame->SetActiveView(pView);
    pFrame->InitialUpdateFrame();
    pFrame->ShowWindow(SW_SHOW);
    return TRUE;
}
