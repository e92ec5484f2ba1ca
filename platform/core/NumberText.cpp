#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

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

bool AfxTextToFloat(const char *pszText, float &fValue)
{
    if (!pszText)
        return false;
    std::string_view text(pszText);
    const std::size_t nFirst = text.find_first_not_of(" \t");
    if (nFirst == std::string_view::npos)
        return false;
    text = text.substr(nFirst, text.find_last_not_of(" \t") + 1 - nFirst);

    // strtof_l reads hexadecimal floats, infinities and NaN too: only a decimal number's
    // characters pass, and in those it reads the grammar of the boxes, to the end or not.
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return false;

    // strtof_l in the "C" locale: correctly rounded, and it tells overflow (an infinite
    // result) from underflow (a tiny value rounded towards zero, which is accepted).
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const std::string strNumber(text);
    char *pszStop = nullptr;
    const float fResult = strtof_l(strNumber.c_str(), &pszStop, cLocale);
    if (pszStop != strNumber.c_str() + strNumber.size() || std::isinf(fResult))
        return false;

    fValue = fResult;
    return true;
}
