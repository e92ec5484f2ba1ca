#include "codegen/MaterialExport.h"

#include <cstring>
#include <string>

namespace {

CString joined(const CString (&strTexts)[3], const char *pszSeparator, bool bFloatDigits)
{
    CString strJoined;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            strJoined += pszSeparator;
        strJoined += bFloatDigits ? AsFloatDigits(strTexts[i]) : strTexts[i];
    }
    return strJoined;
}

CString glslColour(const CString (&strTexts)[3])
{
    return "vec4(" + joined(strTexts, ", ", true) + ", 1.0)";
}

// The words a constant may not be named in GLSL 1.20, 3.30, ES 1.00 and ES 3.00: keywords,
// reserved words and the built-in functions that it would hide. Only all-lower-case ones,
// since the constant's name is lower case.
bool isGlslReserved(const std::string &strName)
{
    static const char *const kReserved[] = {
        "active", "all", "any", "asm", "atomic_uint", "attribute", "bool", "break", "buffer",
        "bvec2", "bvec3", "bvec4", "case", "cast", "centroid", "class", "coherent", "common",
        "const", "continue", "default", "discard", "do", "double", "dvec2", "dvec3", "dvec4",
        "else", "enum", "extern", "external", "false", "filter", "fixed", "flat", "float", "for",
        "fvec2", "fvec3", "fvec4", "goto", "half", "highp", "hvec2", "hvec3", "hvec4", "if",
        "in", "inline", "inout", "input", "int", "interface", "invariant", "ivec2", "ivec3",
        "ivec4", "layout", "long", "lowp", "mat2", "mat2x2", "mat2x3", "mat2x4", "mat3",
        "mat3x2", "mat3x3", "mat3x4", "mat4", "mat4x2", "mat4x3", "mat4x4", "mediump",
        "namespace", "noinline", "noperspective", "out", "output", "packed", "partition",
        "patch", "precise", "precision", "public", "readonly", "resource", "restrict", "return",
        "row_major", "sample", "shared", "short", "sizeof", "smooth", "static", "struct",
        "subroutine", "superp", "switch", "template", "this", "true", "typedef", "uint",
        "uniform", "union", "unsigned", "using", "uvec2", "uvec3", "uvec4", "varying", "vec2",
        "vec3", "vec4", "void", "volatile", "while", "writeonly",
        // built-in functions, and main
        "abs", "acos", "acosh", "asin", "asinh", "atan", "atanh", "ceil", "clamp", "cos", "cosh",
        "cross", "degrees", "determinant", "distance", "dot", "equal", "exp", "exp2",
        "faceforward", "floor", "fract", "ftransform", "fwidth", "greaterthan", "inverse",
        "inversesqrt", "isinf", "isnan", "length", "log", "log2", "main", "max", "min", "mix",
        "mod", "modf", "noise1", "noise2", "noise3", "noise4", "normalize", "not", "notequal",
        "pow", "radians", "reflect", "refract", "round", "roundeven", "shadow1d", "sign", "sin",
        "sinh", "smoothstep", "sqrt", "step", "tan", "tanh", "texelfetch", "texture",
        "textureproj", "texturelod", "texturegrad", "textureoffset", "texturesize", "transpose",
        "trunc",
    };
    for (const char *pszReserved : kReserved) {
        if (strName == pszReserved)
            return true;
    }
    return false;
}

// The name's printable ASCII, for a line comment: a line end would end the comment early,
// and a backslash before the line end would continue it into the next line.
CString commentText(const char *pszName)
{
    std::string strText;
    for (const char *p = pszName; *p; ++p)
        strText += (*p >= 0x20 && *p < 0x7f && *p != '\\') ? *p : '_';
    return CString(strText.c_str());
}

CString jsonColour(const char *pszKey, const CString (&strTexts)[3])
{
    return CString("  \"") + pszKey + "\": [" + joined(strTexts, ", ", false) + ", 1],\n";
}

// The length of the well-formed UTF-8 sequence at p (shortest form, no surrogate, at most
// U+10FFFF), or 0.
int utf8Length(const unsigned char *p)
{
    const unsigned char ch = p[0];
    const int nLength = ch < 0x80 ? 1 : (ch >= 0xc2 && ch <= 0xdf) ? 2 : (ch >= 0xe0 && ch <= 0xef) ? 3
                                      : (ch >= 0xf0 && ch <= 0xf4) ? 4 : 0;
    for (int i = 1; i < nLength; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    }
    if ((ch == 0xe0 && p[1] < 0xa0) || (ch == 0xed && p[1] > 0x9f) || (ch == 0xf0 && p[1] < 0x90)
        || (ch == 0xf4 && p[1] > 0x8f))
        return 0;
    return nLength;
}

// A JSON string's contents: quotes, backslashes and control characters escaped, and bytes
// that are no UTF-8 as U+FFFD (itself, so that a reader's string writes out the same), since
// a JSON text is UTF-8 throughout.
CString jsonEscaped(const char *pszText)
{
    std::string strEscaped;
    const auto *p = reinterpret_cast<const unsigned char *>(pszText);
    while (*p) {
        const unsigned char ch = *p;
        const int nLength = utf8Length(p);
        if (nLength == 0) {
            strEscaped += "\xef\xbf\xbd";
            ++p;
        } else if (ch == '"' || ch == '\\') {
            strEscaped += '\\';
            strEscaped += static_cast<char>(*p++);
        } else if (nLength == 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0) {
            // Qt's reader drops a byte-order mark, even inside a string; escaped it stays.
            strEscaped += "\\ufeff";
            p += 3;
        } else if (ch < 0x20) {
            const char *pszHex = "0123456789abcdef";
            strEscaped += "\\u00";
            strEscaped += pszHex[ch >> 4];
            strEscaped += pszHex[ch & 15];
            ++p;
        } else {
            strEscaped.append(reinterpret_cast<const char *>(p), static_cast<std::size_t>(nLength));
            p += nLength;
        }
    }
    return CString(strEscaped.c_str());
}

// newmtl takes the rest of its line: a line end or '#' in the name would end it early.
CString mtlName(const char *pszName)
{
    std::string strName;
    for (const char *p = pszName; *p; ++p) {
        const char ch = *p;
        if (ch >= 'A' && ch <= 'Z')
            strName += static_cast<char>(ch - 'A' + 'a');
        else
            strName += (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f || ch == '#') ? '_' : ch;
    }
    const std::size_t nFirst = strName.find_first_not_of(' ');
    if (nFirst == std::string::npos)
        return "material";
    strName.erase(0, nFirst);
    strName.erase(strName.find_last_not_of(' ') + 1);
    return CString(strName.c_str());
}

} // namespace

CString MakeGlslName(const char *pszName)
{
    constexpr std::size_t kLongest = 1000;
    std::string strName;
    for (const char *p = pszName; *p && strName.size() < kLongest; ++p) {
        const char ch = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
        const bool bKept = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        // Runs of anything else become one underscore: two in a row are reserved.
        if (bKept)
            strName += ch;
        else if (!strName.empty() && strName.back() != '_')
            strName += '_';
    }
    while (!strName.empty() && strName.back() == '_')
        strName.pop_back();
    if (strName.empty())
        return "material";
    if ((strName[0] >= '0' && strName[0] <= '9') || strName.rfind("gl_", 0) == 0)
        strName = "material_" + strName;
    else if (isGlslReserved(strName))
        strName += "_material";
    return CString(strName.c_str());
}

CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName)
{
    CString strCode = "// " + commentText(pszName) + "\n";
    strCode += "#ifndef VELTO_MATERIAL\n"
               "#define VELTO_MATERIAL\n"
               "#if defined(GL_ES) && defined(GL_FRAGMENT_PRECISION_HIGH)\n"
               "#define VELTO_PRECISION highp\n"
               "#elif defined(GL_ES)\n"
               "#define VELTO_PRECISION mediump\n"
               "#else\n"
               "#define VELTO_PRECISION\n"
               "#endif\n"
               "// Colours are red, green, blue, alpha; the shininess is the specular exponent.\n"
               "struct Material\n"
               "{\n"
               "    VELTO_PRECISION vec4 ambient;\n"
               "    VELTO_PRECISION vec4 diffuse;\n"
               "    VELTO_PRECISION vec4 specular;\n"
               "    VELTO_PRECISION float shininess;\n"
               "};\n"
               "#endif\n";
    strCode += "const Material " + MakeGlslName(pszName) + " = Material(\n";
    strCode += "    " + glslColour(input.strAmbient) + ",\n";
    strCode += "    " + glslColour(input.strDiffuse) + ",\n";
    strCode += "    " + glslColour(input.strSpecular) + ",\n";
    strCode += "    " + AsFloatDigits(input.strShininess) + ");\n";
    return strCode;
}

CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName)
{
    CString strMaterial = "newmtl " + mtlName(pszName) + "\n";
    strMaterial += "Ka " + joined(input.strAmbient, " ", false) + "\n";
    strMaterial += "Kd " + joined(input.strDiffuse, " ", false) + "\n";
    strMaterial += "Ks " + joined(input.strSpecular, " ", false) + "\n";
    strMaterial += "Ns " + input.strShininess + "\n";
    strMaterial += "illum 2\n";
    return strMaterial;
}

CString MakeMaterialJson(const MaterialCodeInput &input, const char *pszName)
{
    CString strJson = "{\n";
    strJson += CString("  \"name\": \"") + jsonEscaped(pszName) + "\",\n";
    strJson += jsonColour("ambient", input.strAmbient);
    strJson += jsonColour("diffuse", input.strDiffuse);
    strJson += jsonColour("specular", input.strSpecular);
    strJson += "  \"shininess\": " + input.strShininess + "\n";
    strJson += "}\n";
    return strJson;
}
