/*
 * Parses two option texts into pairs of numbers. Both readers split at the first separator, check
 * the halves, and write the caller's variables only once both halves are good.
 */
#include "app/PictureOptions.h"

#include "platform/core/NumberText.h"

namespace {

// A side in plain digits: the number, 0 for a malformed text, -1 outside 1..kMaxPictureSide.
int parseSide(const std::string &strText)
{
    // Signs and spaces count as malformed too, so "-5" gives 0, not -1.
    if (strText.empty() || strText.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long nValue = 0;
    for (char ch : strText) {
        nValue = nValue * 10 + (ch - '0');
        // Checked at every digit, so nValue never passes 81929 and a long text cannot overflow it.
        if (nValue > kMaxPictureSide)
            return -1;
    }
    return nValue == 0 ? -1 : static_cast<int>(nValue);
}

} // namespace

bool ReadSizeOption(const std::string &strText, int &cx, int &cy, std::string &strRefusal)
{
    const size_t nX = strText.find('x');
    const int nWidth = nX == std::string::npos ? 0 : parseSide(strText.substr(0, nX));
    const int nHeight = nX == std::string::npos ? 0 : parseSide(strText.substr(nX + 1));
    // Malformed is tested before out of range: "0x" gives -1 and 0 and gets this message. "1x2x3"
    // does too, as its second half is "2x3".
    if (nWidth == 0 || nHeight == 0) {
        strRefusal = "--size takes WxH in pixels, such as 286x293, not '" + strText + "'";
        return false;
    }
    if (nWidth < 0 || nHeight < 0) {
        strRefusal = "--size " + strText + " is out of range: each side is 1..8192";
        return false;
    }
    cx = nWidth;
    cy = nHeight;
    return true;
}

bool ReadAnglesOption(const std::string &strText, float &fAngleX, float &fAngleY,
                      std::string &strRefusal)
{
    const size_t nComma = strText.find(',');
    float fX = 0.0f;
    float fY = 0.0f;
    if (nComma == std::string::npos || !AfxTextToFloat(strText.substr(0, nComma).c_str(), fX)
        || !AfxTextToFloat(strText.substr(nComma + 1).c_str(), fY)) {
        strRefusal = "--angles takes X,Y in degrees, such as 30,-45, not '" + strText + "'";
        return false;
    }
    fAngleX = fX;
    fAngleY = fY;
    return true;
}
