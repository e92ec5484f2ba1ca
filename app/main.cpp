#include "app/CommandLine.h"
#include "app/VeltoApp.h"

CVeltoApp theApp;

int main(int argc, char **argv)
{
    // The listing and code requests must work without a display, so they come before any
    // connection to the window system.
    int nExitCode = 0;
    if (HandleCommandLine(argc, argv, nExitCode))
        return nExitCode;
    return AfxWinMain(argc, argv);
}
