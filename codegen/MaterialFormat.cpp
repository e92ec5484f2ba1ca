#include "codegen/MaterialFormat.h"

#include "codegen/ReadRules.h"

#include <cstring>

namespace {

// The first byte past the line that starts at p: a line feed or a lone carriage return ends
// it, unless a backslash continues it (a preprocessor line can go on).
const char *pastLine(const char *p, const char *pEnd)
{
    const char *pLast = p;
    while (p < pEnd && (*p != '\n' || *pLast == '\\') && (*p != '\r' || *pLast == '\\')) {
        if (*p != '\r')
            pLast = p;
        ++p;
    }
    return p;
}

// Past blanks and comments; nullptr where a comment has no end.
const char *pastBlanksAndComments(const char *p, const char *pEnd)
{
    while (p < pEnd) {
        if (IsTextBlank(*p)) {
            ++p;
        } else if (*p == '#' || (*p == '/' && p + 1 < pEnd && p[1] == '/')) {
            p = pastLine(p, pEnd);
        } else if (*p == '/' && p + 1 < pEnd && p[1] == '*') {
            const char *pClose = p + 2;
            while (pClose + 1 < pEnd && !(pClose[0] == '*' && pClose[1] == '/'))
                ++pClose;
            if (pClose + 1 >= pEnd)
                return nullptr;
            p = pClose + 2;
        } else {
            break;
        }
    }
    return p;
}

} // namespace

bool IsWavefrontKeyword(const char *pszWord, std::size_t nLength)
{
    static const char *const kKeywords[]
        = { "newmtl", "Ka",    "Kd",   "Ks",    "Ke",     "Ns",        "Ni",   "d",  "Tr",
            "Tf",     "illum", "bump", "disp",  "decal",  "refl",      "norm", "Pr", "Pm",
            "Ps",     "Pc",    "Pcr",  "aniso", "anisor", "sharpness", nullptr };
    for (int i = 0; kKeywords[i]; ++i) {
        if (std::strlen(kKeywords[i]) == nLength
            && std::memcmp(pszWord, kKeywords[i], nLength) == 0)
            return true;
    }
    return nLength > 4 && std::memcmp(pszWord, "map_", 4) == 0;
}

MaterialFormat SniffMaterialFormat(const char *pData, std::size_t nSize)
{
    const char *const pEnd = pData + nSize;
    const char *p = pastBlanksAndComments(pData, pEnd);
    // A comment without its end is C's; the C reader says where it starts.
    if (!p)
        return MaterialFormat::Code;
    if (p == pEnd)
        return MaterialFormat::None;
    if (*p == '[')
        return MaterialFormat::Json;
    // A JSON object opens with a key or closes at once; a C block opens with a statement.
    if (*p == '{') {
        const char *pNext = p + 1;
        while (pNext < pEnd && IsTextBlank(*pNext))
            ++pNext;
        return pNext == pEnd || *pNext == '"' || *pNext == '}' ? MaterialFormat::Json
                                                               : MaterialFormat::Code;
    }
    const char *pWordEnd = p;
    while (pWordEnd < pEnd && !IsTextBlank(*pWordEnd))
        ++pWordEnd;
    if (IsWavefrontKeyword(p, static_cast<std::size_t>(pWordEnd - p)))
        return MaterialFormat::Wavefront;
    return MaterialFormat::Code;
}
