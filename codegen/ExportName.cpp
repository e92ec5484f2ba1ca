/*
 * Turns a material's free-form name into text that one kind of output can hold: a GLSL or C
 * identifier, the text of a comment, a newmtl name or the body of a C string literal. Both
 * identifiers start from identifierCharacters and differ in when a prefix is added. Comments and
 * string literals walk the name with Utf8SequenceLength, which decides whether bytes are copied
 * together as one character or replaced one at a time. Different names can come out the same, so
 * MakeDistinctNames is a separate step over a whole list.
 */
#include "codegen/ExportName.h"

#include "materials/AsciiCase.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Limits the characters taken from the name, before a prefix is added: with the six of "velto_" or
// "apply_" an identifier can reach 1006.
constexpr std::size_t kLongestIdentifier = 1000;

// The words a constant may not be named in GLSL 1.20, 3.30, ES 1.00 and ES 3.00: keywords,
// reserved words and type names, the built-in functions that it would hide, main, and the
// block's own struct and macros, and the names a shader's own material struct and uniform go by.
bool isGlslReserved(const std::string &strName)
{
    // Compared exactly, in case: "flat" is in the list and gets a prefix, "Flat" is not and stays
    // as it is. A word added here changes the exported name of each material called so.
    static const char *const kReserved[] = {
        "active",
        "all",
        "any",
        "asm",
        "atomic_uint",
        "attribute",
        "bool",
        "break",
        "buffer",
        "bvec2",
        "bvec3",
        "bvec4",
        "case",
        "cast",
        "centroid",
        "class",
        "coherent",
        "common",
        "const",
        "continue",
        "default",
        "discard",
        "dmat2",
        "dmat3",
        "dmat4",
        "do",
        "double",
        "dvec2",
        "dvec3",
        "dvec4",
        "else",
        "enum",
        "extern",
        "external",
        "false",
        "filter",
        "fixed",
        "flat",
        "float",
        "for",
        "fvec2",
        "fvec3",
        "fvec4",
        "goto",
        "half",
        "highp",
        "hvec2",
        "hvec3",
        "hvec4",
        "if",
        "in",
        "inline",
        "inout",
        "input",
        "int",
        "interface",
        "invariant",
        "ivec2",
        "ivec3",
        "ivec4",
        "layout",
        "long",
        "lowp",
        "mat2",
        "mat2x2",
        "mat2x3",
        "mat2x4",
        "mat3",
        "mat3x2",
        "mat3x3",
        "mat3x4",
        "mat4",
        "mat4x2",
        "mat4x3",
        "mat4x4",
        "mediump",
        "namespace",
        "noinline",
        "noperspective",
        "out",
        "output",
        "packed",
        "partition",
        "patch",
        "precise",
        "precision",
        "public",
        "readonly",
        "resource",
        "restrict",
        "return",
        "row_major",
        "sample",
        "shared",
        "short",
        "sizeof",
        "smooth",
        "static",
        "struct",
        "subroutine",
        "superp",
        "switch",
        "template",
        "this",
        "true",
        "typedef",
        "uint",
        "uniform",
        "union",
        "unsigned",
        "using",
        "uvec2",
        "uvec3",
        "uvec4",
        "varying",
        "vec2",
        "vec3",
        "vec4",
        "void",
        "volatile",
        "while",
        "writeonly",
        // samplers and images
        "sampler1D",
        "sampler2D",
        "sampler3D",
        "samplerCube",
        "sampler1DShadow",
        "sampler2DShadow",
        "samplerCubeShadow",
        "sampler1DArray",
        "sampler2DArray",
        "sampler1DArrayShadow",
        "sampler2DArrayShadow",
        "isampler1D",
        "isampler2D",
        "isampler3D",
        "isamplerCube",
        "isampler1DArray",
        "isampler2DArray",
        "usampler1D",
        "usampler2D",
        "usampler3D",
        "usamplerCube",
        "usampler1DArray",
        "usampler2DArray",
        "sampler2DRect",
        "sampler2DRectShadow",
        "isampler2DRect",
        "usampler2DRect",
        "samplerBuffer",
        "isamplerBuffer",
        "usamplerBuffer",
        "sampler2DMS",
        "isampler2DMS",
        "usampler2DMS",
        "sampler2DMSArray",
        "isampler2DMSArray",
        "usampler2DMSArray",
        "sampler3DRect",
        "samplerExternalOES",
        "image1D",
        "image2D",
        "image3D",
        "imageCube",
        "iimage1D",
        "iimage2D",
        "iimage3D",
        "iimageCube",
        "uimage1D",
        "uimage2D",
        "uimage3D",
        "uimageCube",
        "image1DArray",
        "image2DArray",
        "iimage1DArray",
        "iimage2DArray",
        "uimage1DArray",
        "uimage2DArray",
        "image1DShadow",
        "image2DShadow",
        "image1DArrayShadow",
        "image2DArrayShadow",
        "imageBuffer",
        "iimageBuffer",
        "uimageBuffer",
        // built-in functions, and main
        "abs",
        "acos",
        "acosh",
        "asin",
        "asinh",
        "atan",
        "atanh",
        "ceil",
        "clamp",
        "cos",
        "cosh",
        "cross",
        "dFdx",
        "dFdy",
        "degrees",
        "determinant",
        "distance",
        "dot",
        "EmitVertex",
        "EndPrimitive",
        "equal",
        "exp",
        "exp2",
        "faceforward",
        "floatBitsToInt",
        "floatBitsToUint",
        "floor",
        "fract",
        "ftransform",
        "fwidth",
        "greaterThan",
        "greaterThanEqual",
        "intBitsToFloat",
        "inverse",
        "inversesqrt",
        "isinf",
        "isnan",
        "length",
        "lessThan",
        "lessThanEqual",
        "log",
        "log2",
        "main",
        "matrixCompMult",
        "max",
        "min",
        "mix",
        "mod",
        "modf",
        "noise1",
        "noise2",
        "noise3",
        "noise4",
        "normalize",
        "not",
        "notEqual",
        "outerProduct",
        "packHalf2x16",
        "packSnorm2x16",
        "packUnorm2x16",
        "pow",
        "radians",
        "reflect",
        "refract",
        "round",
        "roundEven",
        "shadow1D",
        "shadow1DLod",
        "shadow1DProj",
        "shadow1DProjLod",
        "shadow2D",
        "shadow2DLod",
        "shadow2DProj",
        "shadow2DProjLod",
        "sign",
        "sin",
        "sinh",
        "smoothstep",
        "sqrt",
        "step",
        "tan",
        "tanh",
        "texelFetch",
        "texelFetchOffset",
        "texture",
        "texture1D",
        "texture1DLod",
        "texture1DProj",
        "texture1DProjLod",
        "texture2D",
        "texture2DLod",
        "texture2DProj",
        "texture2DProjLod",
        "texture3D",
        "texture3DLod",
        "texture3DProj",
        "texture3DProjLod",
        "textureCube",
        "textureCubeLod",
        "textureGrad",
        "textureGradOffset",
        "textureLod",
        "textureLodOffset",
        "textureOffset",
        "textureProj",
        "textureProjGrad",
        "textureProjGradOffset",
        "textureProjLod",
        "textureProjLodOffset",
        "textureProjOffset",
        "textureSize",
        "transpose",
        "trunc",
        "uintBitsToFloat",
        "unpackHalf2x16",
        "unpackSnorm2x16",
        "unpackUnorm2x16",
        // the block's own, and the struct and uniform that Phong shaders declare themselves
        "VeltoMaterial",
        "VELTO_MATERIAL",
        "VELTO_PRECISION",
        "Material",
        "material",
    };
    for (const char *pszReserved : kReserved) {
        if (strName == pszReserved)
            return true;
    }
    return false;
}

bool isAsciiLetterOrDigit(char ch)
{
    // Plain ranges, unlike std::isalnum, do not depend on the locale and accept a negative char,
    // which a UTF-8 byte can be.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// The name's ASCII letters and digits, each run of anything else as one underscore, none at
// either end.
std::string identifierCharacters(const char *pszName)
{
    // An underscore in the name is treated like any other separator, so "a__b" gives "a_b". "  Old
    // gold (2)" gives "Old_gold_2": the leading blanks add nothing to an empty result, the blank
    // and the bracket before the 2 share one underscore, and the one left by the closing bracket
    // is removed at the end. A name without an ASCII letter or digit gives an empty string, which
    // both callers replace with a fixed word.
    std::string strName;
    for (const char *p = pszName; *p && strName.size() < kLongestIdentifier; ++p) {
        if (isAsciiLetterOrDigit(*p))
            strName += *p;
        else if (!strName.empty() && strName.back() != '_')
            strName += '_';
    }
    while (!strName.empty() && strName.back() == '_')
        strName.pop_back();
    return strName;
}

bool startsWithGl(const std::string &strName)
{
    // substr stops at the end of a shorter name, so no length check is needed before it.
    return SameTextNoCase(std::string_view(strName).substr(0, 3), "gl_");
}

std::string commentText(const char *pszName, bool bBlock)
{
    std::string strText;
    const auto *p = reinterpret_cast<const unsigned char *>(pszName);
    while (*p) {
        // A malformed sequence gives length 0, and the walk then goes on by a single byte: each
        // bad byte becomes its own '_' and a good character behind it is still found.
        const int nLength = Utf8SequenceLength(p);
        if (nLength == 0 || *p < 0x20 || *p == 0x7f || *p == '\\') {
            strText += '_';
            ++p;
            continue;
        }
        // Neither "*/" nor "/*" may stand inside a block comment: a blank parts each pair.
        if (bBlock && !strText.empty()
            && ((*p == '/' && strText.back() == '*') || (*p == '*' && strText.back() == '/')))
            strText += ' ';
        strText.append(reinterpret_cast<const char *>(p), static_cast<std::size_t>(nLength));
        p += nLength;
    }
    return strText;
}

} // namespace

std::string MakeGlslName(const char *pszName)
{
    const std::string strName = identifierCharacters(pszName);
    // Must come before strName[0] is looked at as a digit, and gives a name that is not in the
    // reserved list itself.
    if (strName.empty())
        return "velto_material";
    // "007" becomes "velto_007", "GL_Red" becomes "velto_GL_Red" and "flat" becomes "velto_flat".
    // The prefixed name needs no second look-up, because no reserved word starts with a lower-case
    // "velto_".
    if ((strName[0] >= '0' && strName[0] <= '9') || startsWithGl(strName)
        || isGlslReserved(strName))
        return "velto_" + strName;
    return strName;
}

std::string MakeCFunctionName(const char *pszName)
{
    const std::string strName = identifierCharacters(pszName);
    // The prefix is added in each case, so a leading digit needs no test: "2 gold" gives
    // "apply_2_gold".
    return "apply_" + (strName.empty() ? std::string("material") : strName);
}

std::string LineCommentText(const char *pszName) { return commentText(pszName, false); }

std::string BlockCommentText(const char *pszName) { return commentText(pszName, true); }

std::string MakeMtlName(const char *pszName)
{
    std::string strName;
    for (const char *p = pszName; *p; ++p) {
        // Unsigned, because a UTF-8 byte in a signed char is negative and would pass for a control
        // character. Bytes from 0x80 up are copied unchecked.
        const auto nByte = static_cast<unsigned char>(*p);
        strName += (nByte < 0x20 || nByte == 0x7f || *p == '#') ? '_' : *p;
    }
    // Trimming comes after the replacement, so a tab at either end has already become '_' and
    // stays; only spaces go.
    const std::size_t nFirst = strName.find_first_not_of(' ');
    if (nFirst == std::string::npos)
        return "material";
    strName.erase(0, nFirst);
    // The return above leaves at least one character that is no space, so the position found here
    // is valid and back() below has something to read.
    strName.erase(strName.find_last_not_of(' ') + 1);
    if (strName.back() == '\\')
        strName.back() = '_';
    return strName;
}

std::string CStringText(const char *pszName)
{
    std::string strText;
    const auto *p = reinterpret_cast<const unsigned char *>(pszName);
    const auto *const pStart = p;
    while (*p) {
        const int nLength = Utf8SequenceLength(p);
        const auto nTaken = static_cast<std::size_t>(p - pStart);
        // The limit counts bytes of the name, not of the escaped text, which can be longer. With
        // 508 bytes taken, a two-byte character would make 510, so the text ends before it and no
        // sequence is cut in half.
        if (nTaken + static_cast<std::size_t>(nLength > 0 ? nLength : 1) > kLongestCString)
            break;
        const unsigned char ch = *p;
        if (nLength == 0 || ch < 0x20 || ch == 0x7f) {
            // Octal, always three digits: a hexadecimal escape would take the digits after it.
            char szEscape[8];
            // Byte 0x07 followed by the digit 1 is written \0071, which C reads as \007 and then
            // 1, as an octal escape takes three digits at most.
            std::snprintf(szEscape, sizeof(szEscape), "\\%03o", static_cast<unsigned>(ch));
            strText += szEscape;
            ++p;
            continue;
        }
        if (ch == '"' || ch == '\\')
            strText += '\\';
        else if (ch == '?' && !strText.empty() && strText.back() == '?')
            strText += '\\';
        strText.append(reinterpret_cast<const char *>(p), static_cast<std::size_t>(nLength));
        p += nLength;
    }
    return strText;
}

std::vector<std::string> MakeDistinctNames(const std::vector<std::string> &names)
{
    // All names of the list are blocked as candidates from the start, including those further
    // down. For Gold, Gold, Gold_2 the second Gold therefore skips Gold_2 and becomes Gold_3, and
    // the third entry keeps its name. The result has the length and order of the input, so an
    // index means the same in both.
    std::set<std::string> taken(names.begin(), names.end());
    std::set<std::string> given;
    std::vector<std::string> distinct;
    distinct.reserve(names.size());
    for (const std::string &strName : names) {
        if (given.insert(strName).second) {
            distinct.push_back(strName);
            continue;
        }
        for (int i = 2;; ++i) {
            std::string strCandidate = strName + "_" + std::to_string(i);
            // The list is asked first, so that insert adds only a candidate that is really used.
            // The search ends because both sets are finite.
            if (!taken.count(strCandidate) && given.insert(strCandidate).second) {
                distinct.push_back(std::move(strCandidate));
                break;
            }
        }
    }
    return distinct;
}

int Utf8SequenceLength(const unsigned char *p)
{
    // The lead byte sets the length. 0x80 to 0xbf are continuation bytes, 0xc0 and 0xc1 could only
    // start an overlong form, and from 0xf5 up the value would exceed U+10FFFF; all of these give
    // 0. A NUL gives 1, so callers test for the end of the text themselves.
    const unsigned char ch = p[0];
    const int nLength = ch < 0x80    ? 1
        : (ch >= 0xc2 && ch <= 0xdf) ? 2
        : (ch >= 0xe0 && ch <= 0xef) ? 3
        : (ch >= 0xf0 && ch <= 0xf4) ? 4
                                     : 0;
    // Stops at the first byte that is no continuation. A terminating NUL is none, so a sequence
    // cut off by the end of the string is refused without reading past it.
    for (int i = 1; i < nLength; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    }
    // Reads p[1] only for leads whose continuation bytes have passed the loop. After 0xe0 and 0xf0
    // a low second byte means an overlong form, after 0xed a high one means a surrogate (0xed 0xa0
    // 0x80 would be U+D800), and after 0xf4 a high one lies beyond U+10FFFF.
    if ((ch == 0xe0 && p[1] < 0xa0) || (ch == 0xed && p[1] > 0x9f) || (ch == 0xf0 && p[1] < 0x90)
        || (ch == 0xf4 && p[1] > 0x8f))
        return 0;
    return nLength;
}
