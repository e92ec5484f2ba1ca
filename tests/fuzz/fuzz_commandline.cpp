// The command line's argument handling, as main() runs it before any window exists.
//
// The input is split at NUL bytes into at most eight arguments after the program's name.
// Requests that draw (--render, --sheet) are left out: they write a picture to a path the
// input names and spend a GL frame of up to 8192 x 8192 pixels on each run; the tests cover
// their arguments. Properties: never a crash; a request that the command line answers ends with status 0, 1
// or 2; a refusal (2) prints exactly one line on stderr, "velto: ..." and nothing on stdout;
// an answer (0) prints nothing on stderr.

#include "tests/fuzz/CapturedStream.h"
#include "tests/fuzz/FuzzCheck.h"

#include "app/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize)
{
    std::vector<std::string> arguments = { "velto" };
    std::string strCurrent;
    for (std::size_t i = 0; i < nSize; ++i) {
        if (pData[i] == 0) {
            arguments.push_back(strCurrent);
            strCurrent.clear();
        } else {
            strCurrent += static_cast<char>(pData[i]);
        }
    }
    if (nSize > 0)
        arguments.push_back(strCurrent);
    if (arguments.size() > 9)
        arguments.resize(9);
    if (arguments.size() > 1 && (arguments[1] == "--render" || arguments[1] == "--sheet"))
        return 0;

    std::vector<char *> argv;
    for (std::string &strArgument : arguments)
        argv.push_back(strArgument.data());
    argv.push_back(nullptr);

    int nExitCode = -1;
    bool bAnswered = false;
    std::string strOut;
    std::string strErr;
    {
        CapturedStream out(stdout);
        CapturedStream err(stderr);
        bAnswered = HandleCommandLine(static_cast<int>(arguments.size()), argv.data(), nExitCode);
        strOut = out.text();
        strErr = err.text();
    }
    if (!bAnswered) {
        // The editor would start: nothing may have been printed yet.
        FUZZ_CHECK(strOut.empty() && strErr.empty(), "printed before the editor starts");
        return 0;
    }
    FUZZ_CHECK(nExitCode == 0 || nExitCode == 1 || nExitCode == 2, "exit status");
    if (nExitCode == 2) {
        FUZZ_CHECK(strOut.empty(), "a refusal printed on stdout");
        FUZZ_CHECK(strErr.rfind("velto: ", 0) == 0, "a refusal's line starts with velto:");
        FUZZ_CHECK(strErr.find('\n') == strErr.size() - 1, "a refusal is one line");
    }
    if (nExitCode == 0)
        FUZZ_CHECK(strErr.empty(), "an answer printed on stderr");
    return 0;
}
