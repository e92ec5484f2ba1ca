// The code text from any ten box texts.
//
// The input is split at NUL bytes into the ten texts, ambient red first. Any texts at all:
// the text is built without writing past a line's buffer and keeps its first and last line.
// Then the texts as the form holds them after its exchange (an accepted text shows its
// value's text, a refused one the value before it): every declaration is one valid C float
// constant per component, checked by the C grammar, that reads as the box's value.

#include "tests/fuzz/FuzzCheck.h"

#include "codegen/MaterialCode.h"
#include "platform/core/NumberText.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A unary minus and then a decimal floating constant with the suffix f, by the C grammar:
// fractional-constant exponent-part? f | digit-sequence exponent-part f.
bool isFloatConstant(const std::string &strText)
{
    std::size_t i = 0;
    const std::size_t n = strText.size();
    if (i < n && strText[i] == '-')
        ++i;
    std::size_t nWhole = 0;
    while (i < n && isDigit(strText[i])) {
        ++i;
        ++nWhole;
    }
    bool bFraction = false;
    if (i < n && strText[i] == '.') {
        ++i;
        std::size_t nFraction = 0;
        while (i < n && isDigit(strText[i])) {
            ++i;
            ++nFraction;
        }
        if (nWhole == 0 && nFraction == 0)
            return false;
        bFraction = true;
    } else if (nWhole == 0) {
        return false;
    }
    bool bExponent = false;
    if (i < n && (strText[i] == 'e' || strText[i] == 'E')) {
        ++i;
        if (i < n && (strText[i] == '+' || strText[i] == '-'))
            ++i;
        std::size_t nExponent = 0;
        while (i < n && isDigit(strText[i])) {
            ++i;
            ++nExponent;
        }
        if (nExponent == 0)
            return false;
        bExponent = true;
    }
    if (!bFraction && !bExponent)
        return false;
    return i + 1 == n && strText[i] == 'f';
}

std::vector<std::string> splitLines(const std::string &strCode)
{
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    for (;;) {
        const std::size_t nEnd = strCode.find("\r\n", nStart);
        lines.push_back(strCode.substr(nStart, nEnd == std::string::npos ? nEnd : nEnd - nStart));
        if (nEnd == std::string::npos)
            return lines;
        nStart = nEnd + 2;
    }
}

// "PREFIX c,c,c,1.0f};" with three constants, each reading as the float given.
void checkColourLine(const std::string &strLine, const char *pszPrefix, const float (&fValues)[3])
{
    FUZZ_CHECK(strLine.size() <= 100, "a colour line is longer than its buffer");
    FUZZ_CHECK(strLine.compare(0, std::strlen(pszPrefix), pszPrefix) == 0, "a colour line's start");
    const std::string strSuffix = ",1.0f};";
    FUZZ_CHECK(
        strLine.size() > std::strlen(pszPrefix) + strSuffix.size()
            && strLine.compare(strLine.size() - strSuffix.size(), strSuffix.size(), strSuffix) == 0,
        "a colour line's end");
    std::string strList = strLine.substr(
        std::strlen(pszPrefix), strLine.size() - std::strlen(pszPrefix) - strSuffix.size());
    for (int i = 0; i < 3; ++i) {
        const std::size_t nComma = strList.find(',');
        FUZZ_CHECK((i < 2) == (nComma != std::string::npos), "a colour line has three components");
        const std::string strConstant = strList.substr(0, nComma);
        FUZZ_CHECK(isFloatConstant(strConstant), "a colour component is no C float constant");
        FUZZ_CHECK(std::strtof(strConstant.c_str(), nullptr) == fValues[i],
                   "a colour constant does not read as its box's value");
        strList = nComma == std::string::npos ? std::string() : strList.substr(nComma + 1);
    }
}

// The ten box texts of input, ambient red first, as the form lists them.
std::array<CString *, 10> boxesOf(MaterialCodeInput &input)
{
    return { &input.strAmbient[0],  &input.strAmbient[1],  &input.strAmbient[2],
             &input.strDiffuse[0],  &input.strDiffuse[1],  &input.strDiffuse[2],
             &input.strSpecular[0], &input.strSpecular[1], &input.strSpecular[2],
             &input.strShininess };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize)
{
    std::vector<std::string> texts(10);
    std::size_t nText = 0;
    for (std::size_t i = 0; i < nSize && nText < texts.size(); ++i) {
        if (pData[i] == 0)
            ++nText;
        else
            texts[nText] += static_cast<char>(pData[i]);
    }

    MaterialCodeInput raw;
    const std::array<CString *, 10> rawBoxes = boxesOf(raw);
    for (std::size_t i = 0; i < rawBoxes.size(); ++i)
        *rawBoxes[i] = texts[i].c_str();
    raw.strAmbName = "amb";
    raw.strDiffName = "diff";
    raw.strSpecName = "spec";
    raw.strShineName = "shine";
    const std::string strRaw(MakeMaterialCode(raw));
    FUZZ_CHECK(strRaw.rfind("/* comment the material*/\r\n", 0) == 0, "the first line");
    const std::string strLast = "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);";
    FUZZ_CHECK(strRaw.size() >= strLast.size()
                   && strRaw.compare(strRaw.size() - strLast.size(), strLast.size(), strLast) == 0,
               "the last line");

    // EMERALD's values stand in for what the boxes held before.
    float fValues[10] = { 0.0215f,  0.1745f, 0.0215f,   0.07568f, 0.61424f,
                          0.07568f, 0.633f,  0.727811f, 0.633f,   76.8f };
    MaterialCodeInput held = raw;
    const std::array<CString *, 10> heldBoxes = boxesOf(held);
    for (std::size_t i = 0; i < heldBoxes.size(); ++i) {
        AfxTextToFloat(texts[i].c_str(), fValues[i]);
        const CString strShown = AfxFloatToText(fValues[i]);
        *heldBoxes[i] = strShown;
        // The shown text reads back as the value it stands for in the code.
        AfxTextToFloat(strShown, fValues[i]);
    }
    const std::vector<std::string> lines = splitLines(std::string(MakeMaterialCode(held)));
    FUZZ_CHECK(lines.size() == 9, "the code text has nine lines");
    checkColourLine(lines[1], "GLfloat amb[]={", { fValues[0], fValues[1], fValues[2] });
    checkColourLine(lines[2], "GLfloat diff[]={", { fValues[3], fValues[4], fValues[5] });
    checkColourLine(lines[3], "GLfloat spec[]={", { fValues[6], fValues[7], fValues[8] });
    const std::string strShine = lines[4];
    FUZZ_CHECK(strShine.rfind("GLfloat shine=", 0) == 0 && strShine.size() > 15
                   && strShine.back() == ';',
               "the shininess line's frame");
    const std::string strConstant = strShine.substr(14, strShine.size() - 15);
    FUZZ_CHECK(isFloatConstant(strConstant), "the shininess is no C float constant");
    FUZZ_CHECK(std::strtof(strConstant.c_str(), nullptr) == fValues[9],
               "the shininess constant does not read as its box's value");
    return 0;
}
