#include "app/VeltoApp.h"

#include "app/MainFrame.h"
#include "form/VeltoView.h"
#include "res/resource.h"

BOOL CVeltoApp::InitInstance()
{
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    auto *pFrame = new CMainFrame;
    // A frame that cannot be made deletes itself.
    if (!pFrame->LoadFrame(IDR_MAINFRAME))
        return FALSE;
    pFrame->SetWindowText("Untitled - velto");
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
