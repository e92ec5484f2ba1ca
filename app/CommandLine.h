#pragma once

// The command-line requests that need no display: --help, --version, --list, --code NAME,
// --export FORMAT NAME, --render NAME -o FILE and --sheet FILE.

// Handles argv when it asks for one of those requests and sets nExitCode; returns false when
// the editor is to start instead. A bad request prints one line on stderr and exits with 2;
// a request that fails while it runs (no GL, a file or stdout that cannot be written) with 1.
bool HandleCommandLine(int argc, char **argv, int &nExitCode);
