/*
 * Splits each option's text at its first separator and parses both parts before writing to the
 * caller's variables, so a Wrong outcome leaves those untouched.
 */
#include "app/PictureOptions.h"

#include "platform/core/NumberText.h"

namespace {

// A side in plain digits: the number, 0 for a malformed text, -1 outside 1..kMaxPictureSide.
int parseSide(const std::string &strText)
{
    if (strText.empty() || strText.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long nValue = 0;
    for (char ch : strText) {
        // The limit is tested after each digit, so nValue is at most 8192 here and a long text
        // cannot overflow it.
        nValue = nValue * 10 + (ch - '0');
        if (nValue > kMaxPictureSide)
            return -1;
    }
    // Zero must become -1, since 0 marks malformed text: "000" gives -1, "007" gives 7.
    return nValue == 0 ? -1 : static_cast<int>(nValue);
}

} // namespace

RequestOutcome ReadSizeOption(const std::string &strText, int &cx, int &cy)
{
    const size_t nX = strText.find('x');
    const int nWidth = nX == std::string::npos ? 0 : parseSide(strText.substr(0, nX));
    const int nHeight = nX == std::string::npos ? 0 : parseSide(strText.substr(nX + 1));
    // Malformed wins over out of range: 9000xabc gives -1 and 0 and gets this message.
    if (nWidth == 0 || nHeight == 0)
        return RequestOutcome::Wrong("--size takes WxH in pixels, such as 286x293, not '" + strText
                                     + "'");
    if (nWidth < 0 || nHeight < 0)
        return RequestOutcome::Wrong("--size " + strText
                                     + " is out of range: each side is 1..8192");
    cx = nWidth;
    cy = nHeight;
    return RequestOutcome::Done();
}

RequestOutcome ReadAnglesOption(const std::string &strText, float &fAngleX, float &fAngleY)
{
    const size_t nComma = strText.find(',');
    float fX = 0.0f;
    float fY = 0.0f;
    // Without a comma, nComma + 1 would wrap to 0 and "30" would be read as both angles, so npos
    // is tested first.
    if (nComma == std::string::npos || !AfxTextToFloat(strText.substr(0, nComma).c_str(), fX)
        || !AfxTextToFloat(strText.substr(nComma + 1).c_str(), fY))
        return RequestOutcome::Wrong("--angles takes X,Y in degrees, such as 30,-45, not '"
                                     + strText + "'");
    fAngleX = fX;
    fAngleY = fY;
    return RequestOutcome::Done();
}
