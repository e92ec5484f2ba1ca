#pragma once

// The command-line requests that need no display: --help, --version, --list, --code NAME.

// Handles argv when it asks for one of those requests and sets nExitCode; returns false when
// the editor is to start instead. A bad request prints one line on stderr and exits with 2.
bool HandleCommandLine(int argc, char **argv, int &nExitCode);
