#include "platform/core/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

CString AfxFloatToText(float fValue)
{
    char szBuffer[64];
    // to_chars is locale-independent and, with a precision, prints as "%g" does.
    const auto result = std::to_chars(szBuffer, szBuffer + sizeof(szBuffer) - 1,
                                      static_cast<double>(fValue), std::chars_format::general, 6);
    *result.ptr = '\0';
    return CString(szBuffer);
}

namespace {

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

bool AfxTextToFloat(const char *pszText, float &fValue)
{
    if (!pszText)
        return false;

    const char *p = pszText;
    while (isBlank(*p))
        ++p;

    // from_chars takes '-' but not '+', so the sign is handled here.
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';

    const char *pszNumber = p;
    int nDigits = 0;
    while (isDigit(*p)) {
        ++p;
        ++nDigits;
    }
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) {
            ++p;
            ++nDigits;
        }
    }
    if (nDigits == 0)
        return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!isDigit(*p))
            return false;
        while (isDigit(*p))
            ++p;
    }
    const char *pszEnd = p;
    while (isBlank(*p))
        ++p;
    if (*p != '\0')
        return false;

    // strtof_l in the "C" locale: correctly rounded, and it tells overflow (an infinite
    // result) from underflow (a tiny value rounded towards zero, which is accepted).
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string strNumber(pszNumber, static_cast<std::size_t>(pszEnd - pszNumber));
    char *pszStop = nullptr;
    const float fResult = strtof_l(strNumber.c_str(), &pszStop, cLocale);
    if (pszStop != strNumber.c_str() + strNumber.size() || std::isinf(fResult))
        return false;

    fValue = bNegative ? -fResult : fResult;
    return true;
}
