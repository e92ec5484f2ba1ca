#pragma once

// CWinApp: the one application object, its start-up and its message loop.

#include "platform/CmdTarget.h"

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
};

CWinApp *AfxGetApp();

// Connects to the window system, runs InitInstance and the message loop of the application
// object; returns the process's exit code.
int AfxWinMain(int argc, char **argv);
