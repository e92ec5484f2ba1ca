/*
 * Builds the C fragment shown in the code box from texts, not from numbers, so that the digits
 * stay as the boxes show them. MakeCodeInput turns a material into such texts with the default
 * names, and MakeMaterialCode writes the declarations and then the calls that use them. Both
 * declarations and GLSL export share AsFloatDigits, which makes whole numbers fit for a float
 * constant.
 */
#include "codegen/MaterialCode.h"

#include "platform/core/NumberText.h"
#include "platform/core/Printf.h"

namespace {

// A declaration line is formatted into a buffer of this many characters plus the zero.
constexpr int kLineLength = 100;

// An optional sign and then digits only. An empty text or a lone sign is not whole, and neither is
// "0.5" or "1e+06", so these get no ".0" added.
bool isWholeNumber(const char *pszText)
{
    const char *p = pszText;
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '\0')
        return false;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return true;
}

CString colourLine(const CString &strName, const CString (&strTexts)[3])
{
    // The alpha is fixed at 1.0. With the name amb and the texts 1, 0.5 and 0 the line reads
    // "GLfloat amb[]={1.0f,0.5f,0.0f,1.0f};".
    const CString strFormat = "GLfloat " + strName + "[]={%sf,%sf,%sf,1.0f};\r\n";
    const CString strRed = AsFloatDigits(strTexts[0]);
    const CString strGreen = AsFloatDigits(strTexts[1]);
    const CString strBlue = AsFloatDigits(strTexts[2]);
    char szLine[kLineLength + 1];
    wsprintfA(szLine, sizeof(szLine), strFormat, static_cast<const char *>(strRed),
              static_cast<const char *>(strGreen), static_cast<const char *>(strBlue));
    return CString(szLine);
}

} // namespace

MaterialCodeInput MakeCodeInput(const Material &material)
{
    MaterialCodeInput input;
    for (int i = 0; i < 3; ++i) {
        input.strAmbient[i] = AfxFloatToText(material.ambient[i]);
        input.strDiffuse[i] = AfxFloatToText(material.diffuse[i]);
        input.strSpecular[i] = AfxFloatToText(material.specular[i]);
    }
    input.strShininess = AfxFloatToText(material.shininess);
    input.strAmbName = kAmbName;
    input.strDiffName = kDiffName;
    input.strSpecName = kSpecName;
    input.strShineName = kShineName;
    return input;
}

CString AsFloatDigits(const CString &strText)
{
    return isWholeNumber(strText) ? strText + ".0" : strText;
}

CString MakeMaterialCode(const MaterialCodeInput &input)
{
    const CString strAmbLine = colourLine(input.strAmbName, input.strAmbient);
    const CString strDiffLine = colourLine(input.strDiffName, input.strDiffuse);
    const CString strSpecLine = colourLine(input.strSpecName, input.strSpecular);

    const CString strShineFormat = "GLfloat " + input.strShineName + "=%sf;\r\n";
    const CString strShine = AsFloatDigits(input.strShininess);
    char szShineLine[kLineLength + 1];
    wsprintfA(szShineLine, sizeof(szShineLine), strShineFormat,
              static_cast<const char *>(strShine));

    // MakeMaterialCFunction takes this text apart again: it skips the first line as the comment,
    // splits at CR LF and knows a declaration by its leading "GLfloat ". A change to any of these
    // has to be made there too.
    CString strCode = "/* comment the material*/\r\n";
    strCode += strAmbLine;
    strCode += strDiffLine;
    strCode += strSpecLine;
    strCode += szShineLine;
    strCode += "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT," + input.strAmbName + ");\r\n";
    strCode += "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE," + input.strDiffName + ");\r\n";
    strCode += "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR," + input.strSpecName + ");\r\n";
    // Shininess is a single number, hence glMaterialf and no array. No line end follows, and the C
    // function export counts on that to stop after this line.
    strCode += "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS," + input.strShineName + ");";
    return strCode;
}
