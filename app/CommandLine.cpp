#include "app/CommandLine.h"

#include "codegen/MaterialCode.h"
#include "form/VeltoView.h"
#include "materials/MaterialTable.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"
#include "res/resource.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "Usage: velto [FILE]\n"
    "       velto --list | --code NAME | --help | --version\n"
    "\n"
    "Edits OpenGL materials and shows the C code that applies them.\n"
    "\n"
    "  FILE         a document to open in the editor\n"
    "  --list       print the names of the 28 predefined materials, one a line\n"
    "  --code NAME  print the C code of a predefined material, given by its name\n"
    "               (any case) or its index 0..27\n"
    "  --help       print this text\n"
    "  --version    print the version\n";

// The preset that NAME names, or -1: a name in any case, or an index 0..27.
int findPreset(const char *pszName)
{
    const std::string strName(pszName);
    if (!strName.empty() && strName.size() <= 2
        && strName.find_first_not_of("0123456789") == std::string::npos) {
        const int nIndex = std::stoi(strName);
        return nIndex < kMaterialCount ? nIndex : -1;
    }
    for (int i = 0; i < kMaterialCount; ++i) {
        const char *pszPreset = g_materialNames[i];
        if (std::strlen(pszPreset) != strName.size())
            continue;
        bool bSame = true;
        for (size_t c = 0; c < strName.size() && bSame; ++c) {
            bSame = std::toupper(static_cast<unsigned char>(strName[c]))
                    == static_cast<unsigned char>(pszPreset[c]);
        }
        if (bSame)
            return i;
    }
    return -1;
}

// The fragment the code box shows once preset nIndex has been chosen, with LF line ends.
std::string presetCode(int nIndex)
{
    CVeltoView view;
    view.ApplyPreset(nIndex);

    MaterialCodeInput input;
    input.strAmbient[0] = AfxFloatToText(view.m_fAmbR);
    input.strAmbient[1] = AfxFloatToText(view.m_fAmbG);
    input.strAmbient[2] = AfxFloatToText(view.m_fAmbB);
    input.strDiffuse[0] = AfxFloatToText(view.m_fDiffR);
    input.strDiffuse[1] = AfxFloatToText(view.m_fDiffG);
    input.strDiffuse[2] = AfxFloatToText(view.m_fDiffB);
    input.strSpecular[0] = AfxFloatToText(view.m_fSpecR);
    input.strSpecular[1] = AfxFloatToText(view.m_fSpecG);
    input.strSpecular[2] = AfxFloatToText(view.m_fSpecB);
    input.strShininess = AfxFloatToText(view.m_fShine);
    input.strAmbName = view.m_strAmbName;
    input.strDiffName = view.m_strDiffName;
    input.strSpecName = view.m_strSpecName;
    input.strShineName = view.m_strShineName;

    const CString strBoxText = MakeMaterialCode(input);
    std::string strCode;
    for (const char *p = strBoxText; *p; ++p) {
        if (*p != '\r')
            strCode += *p;
    }
    return strCode + '\n';
}

// Prints the one line of a bad request and gives the exit code for it. The message quotes
// the user's arguments: a line end or a terminal control in one is shown as \xNN, so that the
// message stays one line and cannot drive the terminal.
bool refuse(int &nExitCode, const std::string &strMessage)
{
    std::string strLine;
    for (const char ch : strMessage) {
        const auto nByte = static_cast<unsigned char>(ch);
        if (nByte < 0x20 || nByte == 0x7f) {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\x%02x", nByte);
            strLine += szEscape;
        } else {
            strLine += ch;
        }
    }
    std::fprintf(stderr, "velto: %s\n", strLine.c_str());
    nExitCode = 2;
    return true;
}

} // namespace

bool HandleCommandLine(int argc, char **argv, int &nExitCode)
{
    nExitCode = 0;
    if (argc < 2)
        return false;

    const std::string strOption = argv[1];
    const bool bHelp = strOption == "--help" || strOption == "-h";
    if ((bHelp || strOption == "--version" || strOption == "--list") && argc > 2)
        return refuse(nExitCode, strOption + " takes no argument (velto --help shows the options)");
    if (bHelp) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (strOption == "--version") {
        const WORD *pVersion = AfxVersionInfo().fileVersion;
        std::printf("velto %u.%u.%u.%u\n", pVersion[0], pVersion[1], pVersion[2], pVersion[3]);
        return true;
    }
    if (strOption == "--list") {
        for (const CString &strName : g_materialNames)
            std::puts(strName);
        return true;
    }
    if (strOption == "--code") {
        if (argc != 3)
            return refuse(nExitCode,
                          "--code takes one material name or index (velto --list shows the names)");
        const int nIndex = findPreset(argv[2]);
        if (nIndex < 0) {
            return refuse(nExitCode, "unknown material '" + std::string(argv[2])
                                         + "' (velto --list shows the names)");
        }
        std::fputs(presetCode(nIndex).c_str(), stdout);
        return true;
    }
    if (strOption[0] == '-')
        return refuse(nExitCode, "unknown option '" + strOption + "' (velto --help shows the options)");
    if (argc > 2)
        return refuse(nExitCode, "only one file can be opened (velto --help shows the options)");
    return false;
}
