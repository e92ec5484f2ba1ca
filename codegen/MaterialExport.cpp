#include "codegen/MaterialExport.h"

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

CString glslColour(const CString &strName, const CString (&strTexts)[3])
{
    return "const vec4 " + strName + " = vec4(" + joined(strTexts, ", ", true) + ", 1.0);\n";
}

CString jsonColour(const char *pszKey, const CString (&strTexts)[3])
{
    return CString("  \"") + pszKey + "\": [" + joined(strTexts, ", ", false) + ", 1],\n";
}

// A JSON string's contents: quotes, backslashes and control characters escaped.
CString jsonEscaped(const char *pszText)
{
    CString strEscaped;
    for (const char *p = pszText; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch == '"' || ch == '\\') {
            const char szPair[3] = { '\\', static_cast<char>(ch), '\0' };
            strEscaped += szPair;
        } else if (ch < 0x20) {
            const char *pszHex = "0123456789abcdef";
            const char szCode[7] = { '\\', 'u', '0', '0', pszHex[ch >> 4], pszHex[ch & 15], '\0' };
            strEscaped += szCode;
        } else {
            const char szChar[2] = { static_cast<char>(ch), '\0' };
            strEscaped += szChar;
        }
    }
    return strEscaped;
}

CString lowerCase(const char *pszText)
{
    CString strLower;
    for (const char *p = pszText; *p; ++p) {
        const char szChar[2] = { (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p,
                                 '\0' };
        strLower += szChar;
    }
    return strLower;
}

} // namespace

CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName)
{
    CString strCode = CString("// ") + pszName + "\n";
    strCode += glslColour(input.strAmbName, input.strAmbient);
    strCode += glslColour(input.strDiffName, input.strDiffuse);
    strCode += glslColour(input.strSpecName, input.strSpecular);
    strCode += "const float " + input.strShineName + " = " + AsFloatDigits(input.strShininess)
               + ";\n";
    return strCode;
}

CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName)
{
    CString strMaterial = "newmtl " + lowerCase(pszName) + "\n";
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
