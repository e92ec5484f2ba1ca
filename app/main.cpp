#include "app/CommandLine.h"
#include "app/VeltoApp.h"
#include "platform/docview/QtOptions.h"

#include <cstdio>

CVeltoApp theApp;

int main(int argc, char **argv)
{
    // Qt's options are Qt's, for the requests without a display as for the editor.
    CQtOptions options(argc, argv);
    if (!options.Error().empty()) {
        std::fprintf(stderr, "%s\n", options.Error().c_str());
        return 2;
    }
    // The listing and code requests must work without a display, so they come before any
    // connection to the window system.
    int nExitCode = 0;
    if (HandleCommandLine(options.OwnArgc(), options.OwnArgv(), nExitCode))
        return nExitCode;
    for (const std::string &strNote : options.Notes())
        std::fprintf(stderr, "%s\n", strNote.c_str());
    return AfxWinMain(argc, argv);
}
