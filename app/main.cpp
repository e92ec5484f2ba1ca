#include "app/CommandLine.h"
#include "app/StartupMaterial.h"
#include "app/VeltoApp.h"
#include "platform/core/Printf.h"
#include "platform/docview/QtOptions.h"

#include <string>
#include <vector>

CVeltoApp theApp;

int main(int argc, char **argv)
{
    // Qt's options are Qt's, for the requests without a display as for the editor.
    CQtOptions options(argc, argv);
    if (!options.Error().empty())
        return EndRequest(RequestOutcome::Wrong(options.Error()));
    // The listing and code requests must work without a display, so they come before any
    // connection to the window system.
    int nExitCode = 0;
    EditorStart start;
    if (HandleCommandLine(options.OwnArgc(), options.OwnArgv(), nExitCode, start)
        == CommandLineEnd::Answered)
        return nExitCode;
    if (start.bMaterial)
        SetStartupMaterial(start.material);
    for (const std::string &strNote : options.Notes())
        AfxPrintErrorLine(strNote);
    // The editor is given Qt's options and the request as read, not the words it came in:
    // "--", "=" and --from are the command line's and mean nothing to the application's own
    // reading, and a document that looks like an option comes as ./NAME.
    std::vector<char *> editorArgv(options.QtArgv(), options.QtArgv() + options.QtArgc());
    for (std::string &strArgument : start.arguments)
        editorArgv.push_back(strArgument.data());
    const int nEditorArgc = static_cast<int>(editorArgv.size());
    editorArgv.push_back(nullptr);
    return AfxWinMain(nEditorArgc, editorArgv.data());
}
