/*
 * Writes a material's texts as GLSL, Wavefront, JSON or a C function. The first three put the
 * texts together directly through a shared joining helper, while the C function is made by
 * rewriting the lines of MakeMaterialCode. Names pass through a conversion that suits the place
 * they land in, so one name can come out differently in each form.
 */
#include "codegen/MaterialExport.h"

#include "codegen/ExportName.h"

#include <cstring>
#include <string>

namespace {

// With bFloatDigits the texts 1, 0.5, 0 become "1.0, 0.5, 0.0" for GLSL. Without it they stay as
// they are, which JSON and Wavefront accept.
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

// The line ends in a comma, so another member has to follow it; MakeMaterialJson closes the object
// with the shininess for that reason.
CString jsonColour(const char *pszKey, const CString (&strTexts)[3])
{
    return CString("  \"") + pszKey + "\": [" + joined(strTexts, ", ", false) + ", 1],\n";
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
        const int nLength = Utf8SequenceLength(p);
        // Only the one bad byte is skipped, so reading picks up again at the next: the bytes c3 28
        // give U+FFFD and then "(".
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
            // Copies the sequence whole, so its continuation bytes are never tested on their own,
            // where they would count as bad bytes.
            strEscaped.append(reinterpret_cast<const char *>(p), static_cast<std::size_t>(nLength));
            p += nLength;
        }
    }
    return CString(strEscaped);
}

} // namespace

CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName)
{
    CString strCode = CString("// " + LineCommentText(pszName) + "\n");
    // The guard lets several blocks share a shader: the first declares the struct, and the later
    // ones add only their constant.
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
               "struct VeltoMaterial\n"
               "{\n"
               "    VELTO_PRECISION vec4 ambient;\n"
               "    VELTO_PRECISION vec4 diffuse;\n"
               "    VELTO_PRECISION vec4 specular;\n"
               "    VELTO_PRECISION float shininess;\n"
               "};\n"
               "#endif\n";
    // The constructor takes its arguments by position, so the four lines below must keep the order
    // of the struct's members.
    strCode += CString("const VeltoMaterial " + MakeGlslName(pszName) + " = VeltoMaterial(\n");
    strCode += "    " + glslColour(input.strAmbient) + ",\n";
    strCode += "    " + glslColour(input.strDiffuse) + ",\n";
    strCode += "    " + glslColour(input.strSpecular) + ",\n";
    // The ".0" matters here: GLSL ES has no implicit conversion from int to float, so a plain 32
    // would not fit the float member.
    strCode += "    " + AsFloatDigits(input.strShininess) + ");\n";
    return strCode;
}

// The numbers go out without ".0" or "f", parted by single blanks. Three components are written
// per colour, with no alpha.
CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName)
{
    CString strMaterial = CString("newmtl " + MakeMtlName(pszName) + "\n");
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

CString MakeMaterialCFunction(const MaterialCodeInput &input, const char *pszName)
{
    // The code box's own lines, so that the function applies exactly what the box shows; its
    // declarations become static const locals, so functions of several materials sit side
    // by side in one file, beside the user's own amb or shine.
    const std::string strCode = MakeMaterialCode(input).GetStdString();
    std::string strBody;
    // nStart stands on the CR LF before the next line, here the one that ends the comment, so the
    // comment never reaches the body.
    std::size_t nStart = strCode.find("\r\n"); // past the code box's comment line
    while (nStart != std::string::npos) {
        nStart += 2;
        const std::size_t nEnd = strCode.find("\r\n", nStart);
        // The last line has no CR LF: nEnd is npos, the rest of the text is taken, and npos passed
        // on to nStart ends the loop.
        const std::string strLine
            = strCode.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        // rfind from position 0 matches at the line's start only. "GLfloat shine=32.0f;" becomes "
        // static const GLfloat shine=32.0f;", and the glMaterial calls are just indented.
        strBody
            += (strLine.rfind("GLfloat ", 0) == 0 ? "    static const " : "    ") + strLine + "\n";
        nStart = nEnd;
    }
    const std::string strFunction = "/* " + BlockCommentText(pszName) + " */\n" + "void "
        + MakeCFunctionName(pszName) + "(void)\n{\n" + strBody + "}\n";
    return CString(strFunction);
}
