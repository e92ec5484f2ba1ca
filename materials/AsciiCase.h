#pragma once

// Names as a user types them: an ASCII letter in either case is the same letter, any other
// byte only itself.

#include <algorithm>
#include <string_view>

inline bool SameTextNoCase(std::string_view strLeft, std::string_view strRight)
{
    const auto upper = [](char ch) {
        return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    };
    return std::equal(
        strLeft.begin(), strLeft.end(), strRight.begin(), strRight.end(),
        [&upper](char chLeft, char chRight) { return upper(chLeft) == upper(chRight); });
}
