#pragma once

// CWinApp: the one application object, its start-up and its message loop, its document
// template and the framework's commands New, Open, Print Setup and Exit.
// Leaves out: several document templates, MDI, the recent-file list, the registry and
// profile settings, idle processing, DDE; the shell integration is freedesktop's, not the
// registry's.

#include "platform/core/CmdTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandLineInfo;
class CDocument;
class CShellOpenServer;
class CSingleDocTemplate;
class CWnd;

class CWinApp : public CCmdTarget
{
public:
    CWinApp();
    ~CWinApp() override;

    CWnd *m_pMainWnd = nullptr;

    // Builds the main window; FALSE ends the application before the message loop.
    virtual BOOL InitInstance() { return TRUE; }

    // Opens lpszFileName as the document, as File Open does; null when it cannot.
    virtual CDocument *OpenDocumentFile(LPCSTR lpszFileName);

    // The application owns the template from here on.
    void AddDocTemplate(CSingleDocTemplate *pTemplate);
    // The classic look's switch; the look is the desktop's here.
    BOOL Enable3dControls() { return TRUE; }
    // The arguments AfxWinMain was given, less the window system's own.
    void SetCommandLine(int argc, char **argv);
    void ParseCommandLine(CCommandLineInfo &rCmdInfo);
    // New, open or print as rCmdInfo says; FALSE ends the application (always after
    // printing: ExitCode() then tells whether the page was printed).
    BOOL ProcessShellCommand(CCommandLineInfo &rCmdInfo);
    int ExitCode() const { return m_nExitCode; }

    // Shell integration in the freedesktop forms (platform/shell/).
    // Serves the desktop's open requests from this user's later starts.
    void EnableShellOpen();
    // Registers the document type with the desktop under the user's data directory; in
    // compatibility mode with the print action and the document icon. Never fails the start.
    // The files are written once the first frame is on the screen (FinishShellRegistration
    // writes them at once if they are still due).
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    void FinishShellRegistration();
    // For the command line's file: when shell open is enabled and another editor of this
    // user serves this display, hands lpszFileName over and returns TRUE; InitInstance then returns
    // FALSE and the process ends with status 0 (ShellOpenHandedOver()).
    BOOL HandOverShellOpen(LPCSTR lpszFileName);
    BOOL ShellOpenHandedOver() const { return m_bShellOpenHandedOver; }

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    DECLARE_MESSAGE_MAP()

private:
    CSingleDocTemplate *m_pDocTemplate = nullptr;
    std::vector<std::string> m_arguments;
    int m_nExitCode = 1;
    CShellOpenServer *m_pShellOpenServer = nullptr;
    std::shared_ptr<std::function<void()>> m_pPendingRegistration;
    BOOL m_bShellOpenHandedOver = FALSE;
};

CWinApp *AfxGetApp();

// Connects to the window system with Qt's options of argv (CQtOptions), runs InitInstance
// with the rest and the message loop of the application object; returns the process's exit
// code.
int AfxWinMain(int argc, char **argv);
