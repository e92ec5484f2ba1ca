/*
 * Sorts command-line arguments, one a call, into a shell command and a file name.
 */
#include "platform/docview/CommandLineInfo.h"

#include <cstring>

void CCommandLineInfo::ParseParam(const char *pszParam, BOOL bFlag, BOOL bLast)
{
    (void)bLast;
    if (!pszParam)
        return;
    if (bFlag) {
        if (std::strcmp(pszParam, "print") == 0)
            m_nShellCommand = FilePrint;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        // Only FileNew gives way to FileOpen, so a print switch seen before the file name keeps
        // FilePrint.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}
