// The values the command line reads for a picture and a preset: --size WxH, --angles X,Y and
// a preset's name or index.
//
// The input is split at NUL bytes into a size text, an angles text and a name text (each
// optional). Properties: a size is accepted exactly when it is two runs of digits joined by
// one 'x' with each value 1..8192, and the values formatted again read back to the same; an
// accepted angle pair is finite, has one comma, and its values formatted in the shortest
// exact form read back to the same bits; a name is accepted exactly when it is one of the 28
// names in any case or an index 0..27 (one or two digits), and --code then prints that
// preset's code; every refusal, as the command line prints it, is one line on stderr with
// status 2 and nothing on stdout. Only refused picture values reach the command line, so
// nothing is drawn.

#include "tests/fuzz/CapturedStream.h"
#include "tests/fuzz/FuzzCheck.h"

#include "app/CommandLine.h"
#include "app/PictureOptions.h"
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

struct Run
{
    bool bAnswered = false;
    int nExitCode = -1;
    std::string strOut;
    std::string strErr;
};

Run runCommandLine(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "velto");
    std::vector<char *> argv;
    for (std::string &strArgument : arguments)
        argv.push_back(strArgument.data());
    argv.push_back(nullptr);
    Run run;
    CapturedStream out(stdout);
    CapturedStream err(stderr);
    run.bAnswered
        = HandleCommandLine(static_cast<int>(arguments.size()), argv.data(), run.nExitCode)
        == CommandLineEnd::Answered;
    run.strOut = out.text();
    run.strErr = err.text();
    return run;
}

void checkRefusedInOneLine(const Run &run, const char *pszAbout)
{
    FUZZ_CHECK(run.bAnswered && run.nExitCode == 2, "a refused value ends with 2");
    FUZZ_CHECK(run.strOut.empty(), "a refusal printed on stdout");
    FUZZ_CHECK(run.strErr.rfind("velto: ", 0) == 0, "a refusal's line starts with velto:");
    FUZZ_CHECK(run.strErr.find('\n') == run.strErr.size() - 1, "a refusal is one line");
    for (size_t i = 0; i + 1 < run.strErr.size(); ++i) {
        const auto nByte = static_cast<unsigned char>(run.strErr[i]);
        FUZZ_CHECK(nByte >= 0x20 && nByte != 0x7f, "a control byte in a refusal");
    }
    FUZZ_CHECK(run.strErr.find(pszAbout) != std::string::npos, "the refusal names its option");
}

// The refusal as --render prints it; the material is read after the options, so a refused
// value stops the request before anything is drawn, and the folder does not exist besides.
Run renderWith(const char *pszOption, const std::string &strValue)
{
    return runCommandLine(
        { "--render", "emerald", "-o", "/nonexistent-velto-folder/x.png", pszOption, strValue });
}

// The value of a run of digits, or -1 above 8192 (however many digits).
long digitsValue(const std::string &strDigits)
{
    const size_t nFirst = strDigits.find_first_not_of('0');
    if (nFirst == std::string::npos)
        return 0;
    if (strDigits.size() - nFirst > 4)
        return -1;
    const long nValue = std::stol(strDigits.substr(nFirst));
    return nValue > 8192 ? -1 : nValue;
}

bool allDigits(const std::string &strText)
{
    return !strText.empty() && strText.find_first_not_of("0123456789") == std::string::npos;
}

void checkSize(const std::string &strText)
{
    const size_t nX = strText.find('x');
    bool bExpected = false;
    long cxExpected = 0;
    long cyExpected = 0;
    if (nX != std::string::npos && allDigits(strText.substr(0, nX))
        && allDigits(strText.substr(nX + 1))) {
        cxExpected = digitsValue(strText.substr(0, nX));
        cyExpected = digitsValue(strText.substr(nX + 1));
        bExpected = cxExpected >= 1 && cyExpected >= 1;
    }

    int cx = -7;
    int cy = -7;
    const RequestOutcome outcome = ReadSizeOption(strText, cx, cy);
    const bool bAccepted = outcome.IsDone();
    FUZZ_CHECK(bAccepted == bExpected, "a size accepted exactly by its grammar and range");
    if (!bAccepted) {
        FUZZ_CHECK(outcome.GetKind() == RequestOutcome::Kind::Wrong && !outcome.Line().empty(),
                   "a refused size is a wrong request with its line");
        FUZZ_CHECK(cx == -7 && cy == -7, "a refused size leaves the sides alone");
        checkRefusedInOneLine(renderWith("--size", strText), "--size");
        return;
    }
    FUZZ_CHECK(cx == cxExpected && cy == cyExpected, "a size's values");
    FUZZ_CHECK(cx >= 1 && cx <= kMaxPictureSide && cy >= 1 && cy <= kMaxPictureSide, "size range");
    int cxAgain = 0;
    int cyAgain = 0;
    FUZZ_CHECK(
        ReadSizeOption(std::to_string(cx) + "x" + std::to_string(cy), cxAgain, cyAgain).IsDone()
            && cxAgain == cx && cyAgain == cy,
        "a size formatted again reads back the same");
}

std::string shortest(float fValue)
{
    char szText[64];
    const auto result = std::to_chars(szText, szText + sizeof(szText), fValue);
    return std::string(szText, result.ptr);
}

bool sameBits(float fLeft, float fRight)
{
    return std::memcmp(&fLeft, &fRight, sizeof(float)) == 0;
}

void checkAngles(const std::string &strText)
{
    float fX = 7.0f;
    float fY = 7.0f;
    const RequestOutcome outcome = ReadAnglesOption(strText, fX, fY);
    if (!outcome.IsDone()) {
        FUZZ_CHECK(outcome.GetKind() == RequestOutcome::Kind::Wrong && !outcome.Line().empty(),
                   "refused angles are a wrong request with their line");
        FUZZ_CHECK(sameBits(fX, 7.0f) && sameBits(fY, 7.0f),
                   "refused angles leave the values alone");
        checkRefusedInOneLine(renderWith("--angles", strText), "--angles");
        return;
    }
    FUZZ_CHECK(std::isfinite(fX) && std::isfinite(fY), "accepted angles are finite");
    FUZZ_CHECK(strText.find(',') == strText.rfind(','), "accepted angles have one comma");
    float fXAgain = 0.0f;
    float fYAgain = 0.0f;
    FUZZ_CHECK(ReadAnglesOption(shortest(fX) + "," + shortest(fY), fXAgain, fYAgain).IsDone()
                   && sameBits(fXAgain, fX) && sameBits(fYAgain, fY),
               "angles formatted again read back the same");
}

void checkName(const std::string &strName)
{
    int nExpected = -1;
    for (int i = 0; i < kMaterialCount && nExpected < 0; ++i) {
        const std::string strIndex = std::to_string(i);
        if (strcasecmp(strName.c_str(), g_materialNames[i]) == 0 || strName == strIndex
            || (i < 10 && strName == "0" + strIndex)) {
            nExpected = i;
        }
    }
    FUZZ_CHECK(FindPreset(strName.c_str()) == nExpected,
               "a name found exactly as the names and indexes");

    // After "--" every name is a name, also one that begins with '-'.
    const Run run = runCommandLine({ "--code", "--", strName });
    if (nExpected < 0) {
        checkRefusedInOneLine(run, "unknown material");
        return;
    }
    const Run byIndex = runCommandLine({ "--code", std::to_string(nExpected) });
    FUZZ_CHECK(run.bAnswered && run.nExitCode == 0 && run.strErr.empty(),
               "a found name is answered");
    FUZZ_CHECK(!run.strOut.empty() && run.strOut == byIndex.strOut, "the code of the preset named");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < nSize && fields.size() <= 3; ++i) {
        if (pData[i] == 0)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(pData[i]);
    }
    if (fields.size() > 3)
        fields.resize(3);
    checkSize(fields[0]);
    if (fields.size() > 1)
        checkAngles(fields[1]);
    if (fields.size() > 2)
        checkName(fields[2]);
    return 0;
}
