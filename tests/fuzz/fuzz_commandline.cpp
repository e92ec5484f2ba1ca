// The command line's argument handling, as main() runs it before any window exists.
//
// The input is split at NUL bytes into at most eight arguments after the program's name.
// Requests that draw (--render, --sheet, anywhere on the line and in any spelling) are left
// out: they write a picture to a path the input names and spend a GL frame of up to 8192 x
// 8192 pixels on each run; the tests cover their arguments. Properties: never a crash; a
// request that the command line answers ends with status 0, 1 or 2; a refusal (2) prints
// nothing on stdout and ends with exactly one line on stderr, "velto: ...", after a --from
// file's notes; whatever stderr holds is whole "velto: " lines; an answer (0) prints nothing
// on stderr unless --from named a file; before the editor starts nothing reaches stdout.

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
    bool bFrom = false;
    for (const std::string &strArgument : arguments) {
        if (strArgument.rfind("--render", 0) == 0 || strArgument.rfind("--sheet", 0) == 0)
            return 0;
        bFrom = bFrom || strArgument.rfind("--from", 0) == 0;
    }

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
        bAnswered = HandleCommandLine(static_cast<int>(arguments.size()), argv.data(), nExitCode)
            == CommandLineEnd::Answered;
        strOut = out.text();
        strErr = err.text();
    }
    for (std::size_t nStart = 0; nStart < strErr.size();) {
        const std::size_t nEnd = strErr.find('\n', nStart);
        FUZZ_CHECK(nEnd != std::string::npos, "stderr ends inside a line");
        FUZZ_CHECK(strErr.compare(nStart, 7, "velto: ") == 0,
                   "a line on stderr starts with velto:");
        nStart = nEnd + 1;
    }
    if (!bAnswered) {
        // The editor would start: nothing may have been printed but a file's notes.
        FUZZ_CHECK(strOut.empty(), "printed on stdout before the editor starts");
        FUZZ_CHECK(bFrom || strErr.empty(), "printed before the editor starts");
        return 0;
    }
    FUZZ_CHECK(nExitCode == 0 || nExitCode == 1 || nExitCode == 2, "exit status");
    if (nExitCode == 2) {
        FUZZ_CHECK(strOut.empty(), "a refusal printed on stdout");
        FUZZ_CHECK(!strErr.empty(), "a refusal said nothing");
        FUZZ_CHECK(bFrom || strErr.find('\n') == strErr.size() - 1, "a refusal is one line");
    }
    if (nExitCode == 0)
        FUZZ_CHECK(bFrom || strErr.empty(), "an answer printed on stderr");
    return 0;
}
