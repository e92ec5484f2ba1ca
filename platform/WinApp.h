#pragma once

// CWinApp: the one application object, its start-up and its message loop.

#include "platform/CmdTarget.h"

class CDocument;
class CShellOpenServer;
class CWnd;

class CWinApp : public CCmdTarget
{
public:
    CWinApp();
    ~CWinApp() override;

    CWnd *m_pMainWnd = nullptr;

    // Builds the main window; FALSE ends the application before the message loop.
    virtual BOOL InitInstance();
    // Runs the message loop until the main window is gone; returns the exit code.
    virtual int Run();

    // Opens lpszFileName as the document, as File Open does; null when it cannot.
    virtual CDocument *OpenDocumentFile(LPCSTR lpszFileName);

    // Shell integration in the freedesktop forms (platform/ShellOpen.h, ShellRegistration.h).
    // Serves the desktop's open requests from this user's later starts.
    void EnableShellOpen();
    // Registers the document type with the desktop under the user's data directory; in
    // compatibility mode with the print action and the document icon. Never fails the start.
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    // For the command line's file: when shell open is enabled and another editor of this
    // user serves it, hands lpszFileName over and returns TRUE; InitInstance then returns
    // FALSE and the process ends with status 0 (ShellOpenHandedOver()).
    BOOL HandOverShellOpen(LPCSTR lpszFileName);
    BOOL ShellOpenHandedOver() const { return m_bShellOpenHandedOver; }

private:
    CShellOpenServer *m_pShellOpenServer = nullptr;
    BOOL m_bShellOpenEnabled = FALSE;
    BOOL m_bShellOpenHandedOver = FALSE;
};

CWinApp *AfxGetApp();

// Connects to the window system, runs InitInstance and the message loop of the application
// object; returns the process's exit code.
int AfxWinMain(int argc, char **argv);
