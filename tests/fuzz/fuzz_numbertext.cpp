// Number texts: reading any text and formatting what was read.
//
// Properties: a text is accepted exactly when it follows the documented grammar and its
// number fits a float; a refused text leaves the value alone, bit for bit; an accepted
// value's text is accepted again and formats to itself (the box settles after one
// write-back); and a text of at most six significant digits comes back as the same float
// (six digits are what the box shows, and what a float holds for sure).

#include "tests/fuzz/FuzzCheck.h"

#include "platform/core/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool sameBits(float fLeft, float fRight)
{
    return std::memcmp(&fLeft, &fRight, sizeof(float)) == 0;
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The grammar, written apart from the reader: blanks, sign, digits with an optional point,
// an optional exponent, blanks. Gives the significant digits and the number part.
bool followsGrammar(const std::string &strText, int &nSignificant, std::string &strNumber)
{
    std::size_t i = 0;
    const std::size_t n = strText.size();
    while (i < n && (strText[i] == ' ' || strText[i] == '\t'))
        ++i;
    const std::size_t nStart = i;
    if (i < n && (strText[i] == '+' || strText[i] == '-'))
        ++i;
    int nDigits = 0;
    std::string strDigits;
    while (i < n && isDigit(strText[i])) {
        strDigits += strText[i++];
        ++nDigits;
    }
    if (i < n && strText[i] == '.') {
        ++i;
        while (i < n && isDigit(strText[i])) {
            strDigits += strText[i++];
            ++nDigits;
        }
    }
    if (nDigits == 0)
        return false;
    if (i < n && (strText[i] == 'e' || strText[i] == 'E')) {
        ++i;
        if (i < n && (strText[i] == '+' || strText[i] == '-'))
            ++i;
        if (i >= n || !isDigit(strText[i]))
            return false;
        while (i < n && isDigit(strText[i]))
            ++i;
    }
    const std::size_t nEnd = i;
    while (i < n && (strText[i] == ' ' || strText[i] == '\t'))
        ++i;
    if (i != n)
        return false;

    const std::size_t nFirst = strDigits.find_first_not_of('0');
    const std::size_t nLast = strDigits.find_last_not_of('0');
    nSignificant = nFirst == std::string::npos ? 0 : static_cast<int>(nLast - nFirst + 1);
    strNumber = strText.substr(nStart, nEnd - nStart);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize)
{
    // A box's text never holds a NUL: it ends there.
    std::string strText(reinterpret_cast<const char *>(pData), nSize);
    strText.resize(std::strlen(strText.c_str()));

    const float fBefore = -12345.678f;
    float fValue = fBefore;
    const bool bAccepted = AfxTextToFloat(strText.c_str(), fValue);

    int nSignificant = 0;
    std::string strNumber;
    const bool bGrammar = followsGrammar(strText, nSignificant, strNumber);
    if (!bAccepted) {
        FUZZ_CHECK(sameBits(fValue, fBefore), "a refused text changed the value");
        // Only a number too large for a float may follow the grammar and still be refused.
        if (bGrammar) {
            const long double ldValue = std::fabs(std::strtold(strNumber.c_str(), nullptr));
            FUZZ_CHECK(ldValue >= static_cast<long double>(FLT_MAX),
                       "a float-sized number was refused");
        }
        return 0;
    }
    FUZZ_CHECK(bGrammar, "a text outside the grammar was accepted");
    FUZZ_CHECK(std::isfinite(fValue), "an accepted text gave no finite float");

    const CString strShown = AfxFloatToText(fValue);
    FUZZ_CHECK(strShown.GetLength() <= 13, "a value's text is longer than a box shows");
    float fShown = fBefore;
    FUZZ_CHECK(AfxTextToFloat(strShown, fShown), "a formatted value is refused");
    FUZZ_CHECK(AfxFloatToText(fShown) == strShown, "a formatted value does not settle");
    if (nSignificant <= 6 && (fValue == 0.0f || std::fabs(fValue) >= FLT_MIN))
        FUZZ_CHECK(sameBits(fShown, fValue), "six digits did not come back as the same float");
    return 0;
}
