#include "app/CommandLine.h"
#include "app/StartupMaterial.h"
#include "app/VeltoApp.h"
#include "platform/window/WindowSystem.h"

#include <string>
#include <vector>

CVeltoApp theApp;

int main(int argc, char **argv)
{
    // The listing and code requests must work without a display, so they come before any
    // connection to the window system.
    int nExitCode = 0;
    EditorStart start;
    if (HandleCommandLine(argc, argv, nExitCode, start))
        return nExitCode;
    if (start.bMaterial)
        SetStartupMaterial(start.material);
    // The editor is given the request as read, not the words it came in: "--", "=" and
    // --from are the command line's and mean nothing to the application's own reading.
    static char s_szName[] = "velto";
    std::vector<char *> editorArgv = { argc > 0 && argv[0] ? argv[0] : s_szName };
    for (std::string &strArgument : start.arguments)
        editorArgv.push_back(strArgument.data());
    const int nEditorArgc = static_cast<int>(editorArgv.size());
    editorArgv.push_back(nullptr);
    AfxChooseWindowSystem(nEditorArgc, editorArgv.data());
    return AfxWinMain(nEditorArgc, editorArgv.data());
}
