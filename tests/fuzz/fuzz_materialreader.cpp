// The material reading from any bytes.
//
// A refusal is one line that starts with a line of the input ("N: "), and so is a material's
// own fault, which leaves the library's other materials standing. A material that is read
// lies in the boxes' ranges, and what it gives back in each format reads again as the same
// material and writes out as the same bytes: the reading and the exports agree.

#include "tests/fuzz/FuzzCheck.h"

#include "codegen/MaterialCode.h"
#include "codegen/MaterialExport.h"
#include "codegen/MaterialReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool inRange(float fValue, float fMax) { return fValue >= 0.0f && fValue <= fMax; }

// Bit for bit, as the values were compared whole: a zero's sign counts.
bool sameBits(const Material &left, const Material &right)
{
    const auto same = [](const float(&a)[3], const float(&b)[3]) {
        return std::memcmp(a, b, sizeof(a)) == 0;
    };
    return same(left.ambient, right.ambient) && same(left.diffuse, right.diffuse)
        && same(left.specular, right.specular)
        && std::memcmp(&left.shininess, &right.shininess, sizeof(float)) == 0;
}

std::string exported(int nFormat, const ReadMaterial &reading)
{
    const MaterialCodeInput input = MakeCodeInput(reading);
    const char *pszName = reading.strName.c_str();
    switch (nFormat) {
    case 0:
        return std::string(MakeMaterialCode(input));
    case 1:
        return std::string(MakeMaterialJson(input, pszName));
    default:
        return std::string(MakeMaterialMtl(input, pszName));
    }
}

// Lines as the readers count them: a Wavefront text also ends a line at a lone carriage return.
int lineCount(const char *pText, std::size_t nSize)
{
    int nFeeds = 1;
    int nEnds = 1;
    for (std::size_t i = 0; i < nSize; ++i) {
        nFeeds += pText[i] == '\n';
        nEnds += pText[i] == '\n' || (pText[i] == '\r' && (i + 1 == nSize || pText[i + 1] != '\n'));
    }
    return std::max(nFeeds, nEnds);
}

void checkMaterial(const ReadMaterial &reading)
{
    const Material &values = reading;
    for (int c = 0; c < 3; ++c) {
        FUZZ_CHECK(inRange(values.ambient[c], 1.0f) && inRange(values.diffuse[c], 1.0f)
                       && inRange(values.specular[c], 1.0f),
                   "a colour read lies in 0..1");
    }
    FUZZ_CHECK(inRange(values.shininess, 128.0f), "a shininess read lies in 0..128");

    for (int nFormat = 0; nFormat < 3; ++nFormat) {
        const std::string strFirst = exported(nFormat, reading);
        MaterialLibrary libraryAgain;
        ReadError errorAgain;
        FUZZ_CHECK(ReadMaterialText(strFirst.data(), strFirst.size(), libraryAgain, errorAgain)
                       && libraryAgain.materials.size() == 1
                       && libraryAgain.materials.front().IsRead(),
                   "an export of a material read is read again, as one material");
        ReadMaterial &again = libraryAgain.materials.front();
        FUZZ_CHECK(sameBits(again, values), "an export reads back as the same values");
        FUZZ_CHECK(again.notes.empty(), "an export holds nothing the material cannot");
        if (nFormat == 0)
            again.strName = reading.strName;
        FUZZ_CHECK(exported(nFormat, again) == strFirst,
                   "an export read back writes the same bytes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize)
{
    const char *pText = reinterpret_cast<const char *>(pData);
    MaterialLibrary library;
    ReadError error;
    if (!ReadMaterialText(pText, nSize, library, error)) {
        const std::string strError = FormatReadError(error);
        FUZZ_CHECK(strError.find('\n') == std::string::npos, "a refusal is one line");
        FUZZ_CHECK(library.materials.empty(), "a refusal gives no material");
        FUZZ_CHECK(error.nLine >= 1 && error.nLine <= lineCount(pText, nSize),
                   "a refusal names a line of the input");
        FUZZ_CHECK(strError.find(": ") == std::to_string(error.nLine).size(),
                   "a refusal starts with its line");
        return 0;
    }
    FUZZ_CHECK(!library.materials.empty(), "a text read holds a material");
    const int nLines = lineCount(pText, nSize);
    for (const ReadMaterial &reading : library.materials) {
        if (!reading.IsRead()) {
            const std::string strFault = FormatReadError(reading.fault);
            FUZZ_CHECK(strFault.find('\n') == std::string::npos, "a material's fault is one line");
            FUZZ_CHECK(reading.fault.nLine >= 1 && reading.fault.nLine <= nLines,
                       "a material's fault names a line of the input");
            FUZZ_CHECK(reading.notes.empty(), "a material refused says nothing more");
            continue;
        }
        int nLast = 0;
        for (const ReadNote &note : reading.notes) {
            FUZZ_CHECK(note.nLine >= nLast && note.nLine <= nLines,
                       "notes name lines of the input, in order");
            FUZZ_CHECK(note.strWhat.find('\n') == std::string::npos, "a note is one line");
            nLast = note.nLine;
        }
        checkMaterial(reading);
    }
    return 0;
}
