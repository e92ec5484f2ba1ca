/*
 * Brings the application up in a fixed order: the document template, the command line, the
 * start-up material, then the visible window. Each step uses what the one before it made.
 */
#include "app/VeltoApp.h"

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/StartupMaterial.h"
#include "app/VeltoDoc.h"
#include "form/VeltoView.h"
#include "platform/docview/CommandLineInfo.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/Icon.h"
#include "platform/docview/SingleDocTemplate.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CVeltoApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

BOOL CVeltoApp::InitInstance()
{
    Enable3dControls();

    // Registered before the command line is processed, since opening or creating a document needs
    // a template.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVeltoDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CVeltoView)));

    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    // The frame and its form exist only once the shell command has succeeded; the window is still
    // to be shown below.
    ApplyStartupMaterial(m_pMainWnd);

    const HICON hIcon
        = LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_MAINFRAME), RT_GROUP_ICON),
                    MAKEINTRESOURCE(IDR_MAINFRAME));
    m_pMainWnd->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);
    return TRUE;
}

void CVeltoApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
