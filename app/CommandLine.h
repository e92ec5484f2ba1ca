#pragma once

// The command line, read into a CommandRequest (app/CommandRequest.h) and run. The requests
// that need no display (--help, --version, --list, --code, --export, --render, --sheet) are
// answered here; the others start the editor.
//
// Exit status: 0 the request was done; 2 the request was wrong (an unknown option, material,
// format or value, a missing or extra argument, a --from file that is no material), said in
// one line on stderr before any work is done; 1 a sound request failed while it ran (no GL,
// a target or stdout that cannot be written), said in one line on stderr. A reader that
// closes the pipe ends a text request by SIGPIPE, silently, as any filter ends; where the
// caller ignores SIGPIPE the failed write is status 1 with its line.

#include "app/RequestOutcome.h"
#include "materials/Material.h"

#include <string>
#include <vector>

// What the editor starts with: the arguments its own command-line reading is given (none, a
// document, or --print and a document; a document whose name begins with '-' as ./NAME), and
// --from's material, applied before the window is first shown.
struct EditorStart
{
    std::vector<std::string> arguments;
    bool bMaterial = false;
    Material material;
};

// Whether the command line's request ended here, or the editor is to start.
enum class CommandLineEnd {
    Answered,
    StartEditor,
};

// Runs argv's request when it is one that ends here and sets nExitCode; StartEditor when the
// editor is to start instead, as start says.
[[nodiscard]] CommandLineEnd HandleCommandLine(int argc, char **argv, int &nExitCode,
                                               EditorStart &start);

// The same, for callers that do not start the editor.
[[nodiscard]] CommandLineEnd HandleCommandLine(int argc, char **argv, int &nExitCode);

// Says a failed request's line on stderr and gives the exit status of outcome.
int EndRequest(const RequestOutcome &outcome);
