#pragma once

// CCommandLineInfo: what the command line asks the application to do at start-up, as
// CWinApp::ParseCommandLine reads it and ProcessShellCommand carries it out.
//
// Reads: no argument (a new document), FILE (open it), --print FILE (print it to the default
// printer and end). Leaves out: DDE, print-to, embedding and automation switches; bad
// arguments are refused before the application starts (app/CommandLine.h).

#include "platform/core/String.h"

class CCommandLineInfo
{
public:
    enum { FileNew, FileOpen, FilePrint } m_nShellCommand = FileNew;
    // The first argument that is no switch.
    CString m_strFileName;
};
