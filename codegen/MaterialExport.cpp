/*
 * Turns a material's box texts into GLSL, C, Wavefront and JSON source text. The numbers are never
 * parsed here: they are copied as strings, at most with ".0" added, so the output keeps the digits
 * it was given. The single-material GLSL and Wavefront makers wrap their input as a library of
 * one, while the JSON and C function libraries are built from the single-material text.
 * Identifiers are made from the names first and then made distinct across the library, and the
 * result is matched to the materials by index. No state is shared between calls.
 */
#include "codegen/MaterialExport.h"

#include "codegen/ExportName.h"

#include <cstring>
#include <string>

namespace {

// With bFloatDigits, "0.2", "1", "0" and ", " give "0.2, 1.0, 0.0"; without it the texts stay
// "0.2, 1, 0", which JSON and Wavefront accept as numbers. The separator goes before every
// component but the first, so none trails.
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

// The boxes hold no alpha, so every colour is written as opaque.
CString glslColour(const CString (&strTexts)[3])
{
    return "vec4(" + joined(strTexts, ", ", true) + ", 1.0)";
}

// Ends with a comma, so another member has to follow it in the object. The CString at the front
// makes each + a string concatenation, as two plain char pointers cannot be added.
CString jsonColour(const char *pszKey, const CString (&strTexts)[3])
{
    return CString("  \"") + pszKey + "\": [" + joined(strTexts, ", ", false) + ", 1],\n";
}

// A JSON string's contents: quotes, backslashes and control characters escaped, and bytes
// that are no UTF-8 as U+FFFD (itself, so that a reader's string writes out the same), since
// a JSON text is UTF-8 throughout.
CString jsonEscaped(const char *pszText)
{
    // Built in a std::string because single bytes and counted runs are appended. The input ends at
    // its first zero byte.
    std::string strEscaped;
    const auto *p = reinterpret_cast<const unsigned char *>(pszText);
    while (*p) {
        const unsigned char ch = *p;
        // A length of 0 marks a byte that starts no valid sequence; this is tested first, so the
        // branches below can rely on nLength.
        const int nLength = Utf8SequenceLength(p);
        if (nLength == 0) {
            strEscaped += "\xef\xbf\xbd";
            // Only one byte is skipped, so reading resumes at the very next one: two bad bytes in
            // a row give two U+FFFD, and a valid character after them is kept.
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
            // Copies the whole sequence at once, so a multi-byte character is never split.
            strEscaped.append(reinterpret_cast<const char *>(p), static_cast<std::size_t>(nLength));
            p += nLength;
        }
    }
    return CString(strEscaped);
}

// The block that declares VeltoMaterial, once in a shader however many constants follow.
const char kGlslStruct[] = "#ifndef VELTO_MATERIAL\n"
                           "#define VELTO_MATERIAL\n"
                           "#if defined(GL_ES) && defined(GL_FRAGMENT_PRECISION_HIGH)\n"
                           "#define VELTO_PRECISION highp\n"
                           "#elif defined(GL_ES)\n"
                           "#define VELTO_PRECISION mediump\n"
                           "#else\n"
                           "#define VELTO_PRECISION\n"
                           "#endif\n"
                           "// Colours are red, green, blue, alpha; the shininess is the specular "
                           "exponent.\n"
                           "struct VeltoMaterial\n"
                           "{\n"
                           "    VELTO_PRECISION vec4 ambient;\n"
                           "    VELTO_PRECISION vec4 diffuse;\n"
                           "    VELTO_PRECISION vec4 specular;\n"
                           "    VELTO_PRECISION float shininess;\n"
                           "};\n"
                           "#endif\n";

// The locals of a C function: names reserved at file scope, so no global can be shadowed.
const char kLocalAmbName[] = "_amb";
const char kLocalDiffName[] = "_diff";
const char kLocalSpecName[] = "_spec";
const char kLocalShineName[] = "_shine";

// Uses the type VeltoMaterial, so kGlslStruct must stand earlier in the same text. The arguments
// follow the order of the struct's members: ambient, diffuse, specular, shininess; changing one
// order means changing the other.
CString glslConstant(const MaterialCodeInput &input, const std::string &strIdentifier)
{
    CString strCode = CString("const VeltoMaterial " + strIdentifier + " = VeltoMaterial(\n");
    strCode += "    " + glslColour(input.strAmbient) + ",\n";
    strCode += "    " + glslColour(input.strDiffuse) + ",\n";
    strCode += "    " + glslColour(input.strSpecular) + ",\n";
    // GLSL ES does not convert an int to a float member in a struct constructor, so a shininess of
    // "10" has to be written as "10.0".
    strCode += "    " + AsFloatDigits(input.strShininess) + ");\n";
    return strCode;
}

// newmtl opens the material and the statements after it belong to it, so it has to come first.
// strName must already be a valid and distinct Wavefront name, as it is written unchanged.
CString mtlMaterial(const MaterialCodeInput &input, const std::string &strName)
{
    CString strMaterial = CString("newmtl " + strName + "\n");
    strMaterial += "Ka " + joined(input.strAmbient, " ", false) + "\n";
    strMaterial += "Kd " + joined(input.strDiffuse, " ", false) + "\n";
    strMaterial += "Ks " + joined(input.strSpecular, " ", false) + "\n";
    strMaterial += "Ns " + input.strShininess + "\n";
    // Illumination model 2 includes the specular highlight, so that Ks and Ns take effect.
    strMaterial += "illum 2\n";
    return strMaterial;
}

// Each line of strText with strIndent before it.
std::string indented(const std::string &strText, const std::string &strIndent)
{
    std::string strIndented;
    std::size_t nStart = 0;
    while (nStart < strText.size()) {
        std::size_t nEnd = strText.find('\n', nStart);
        // The end is put past the line feed, so each piece keeps its own; a last line without one
        // runs to the end of the text. With two blanks, "a\nb" becomes "  a\n  b", and empty text
        // stays empty.
        nEnd = nEnd == std::string::npos ? strText.size() : nEnd + 1;
        strIndented += strIndent + strText.substr(nStart, nEnd - nStart);
        nStart = nEnd;
    }
    return strIndented;
}

// The function of one material under strIdentifier, its name in the comment above it.
std::string cFunction(const MaterialCodeInput &input, const std::string &strName,
                      const std::string &strIdentifier)
{
    // The code box's own lines, so that the function applies exactly what the box shows; its
    // declarations become static const locals.
    MaterialCodeInput locals = input;
    // Only the copy is renamed; the caller's input keeps the names chosen in the form.
    locals.strAmbName = kLocalAmbName;
    locals.strDiffName = kLocalDiffName;
    locals.strSpecName = kLocalSpecName;
    locals.strShineName = kLocalShineName;
    const std::string strCode = MakeMaterialCode(locals).GetStdString();
    std::string strBody;
    std::size_t nStart = strCode.find("\r\n"); // past the code box's comment line
    // nStart stands on the CR LF before the next line, so the first step is past those two
    // characters. The last line has no CR LF after it: nEnd is then npos, substr takes the rest,
    // and the loop ends.
    while (nStart != std::string::npos) {
        nStart += 2;
        const std::size_t nEnd = strCode.find("\r\n", nStart);
        const std::string strLine
            = strCode.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        // rfind with position 0 can match only at the start, so this asks whether the line begins
        // with "GLfloat ". Such declarations get "static const"; the other lines are only
        // indented.
        strBody
            += (strLine.rfind("GLfloat ", 0) == 0 ? "    static const " : "    ") + strLine + "\n";
        nStart = nEnd;
    }
    return "/* " + BlockCommentText(strName.c_str()) + " */\n" + "void " + strIdentifier
        + "(void)\n{\n" + strBody + "}\n";
}

// The result has one entry per material in the same order, which callers rely on when they index
// both with i. Names are converted before they are made distinct, because two different names can
// turn into the same identifier.
std::vector<std::string> distinct(const std::vector<ExportMaterial> &materials,
                                  std::string (*pfnName)(const char *))
{
    std::vector<std::string> names;
    names.reserve(materials.size());
    for (const ExportMaterial &material : materials)
        names.push_back(pfnName(material.strName.c_str()));
    return MakeDistinctNames(names);
}

} // namespace

// Going through the library maker keeps the single block and the library in one format. pszName
// becomes a std::string, so it must not be null.
CString MakeMaterialGlsl(const MaterialCodeInput &input, const char *pszName)
{
    return MakeLibraryGlsl({ { input, pszName } });
}

CString MakeMaterialMtl(const MaterialCodeInput &input, const char *pszName)
{
    return MakeLibraryMtl({ { input, pszName } });
}

CString MakeMaterialJson(const MaterialCodeInput &input, const char *pszName)
{
    CString strJson = "{\n";
    strJson += CString("  \"name\": \"") + jsonEscaped(pszName) + "\",\n";
    strJson += jsonColour("ambient", input.strAmbient);
    strJson += jsonColour("diffuse", input.strDiffuse);
    strJson += jsonColour("specular", input.strSpecular);
    // The last member carries no comma, as JSON allows none before the closing brace.
    strJson += "  \"shininess\": " + input.strShininess + "\n";
    strJson += "}\n";
    return strJson;
}

CString MakeMaterialCFunction(const MaterialCodeInput &input, const char *pszName)
{
    // The identifier is made once and used for both prototype and definition, so the two cannot
    // differ.
    const std::string strIdentifier = MakeCFunctionName(pszName);
    return CString("void " + strIdentifier + "(void);\n\n"
                   + cFunction(input, pszName, strIdentifier));
}

CString MakeLibraryCode(const std::vector<ExportMaterial> &materials)
{
    std::string strCode;
    for (const ExportMaterial &material : materials) {
        if (!strCode.empty())
            strCode += "\n";
        // The braces give each material its own scope, so the same declaration names can appear in
        // every block.
        strCode += "/* " + BlockCommentText(material.strName.c_str()) + " */\n{\n";
        const CString strBox = MakeMaterialCode(material.input);
        for (const char *p = strBox; *p; ++p) {
            // Drops the CR of the box's CR LF line ends, so the whole text uses LF alone.
            if (*p != '\r')
                strCode += *p;
        }
        // The box's last line has no line end, so one is written before the brace.
        strCode += "\n}\n";
    }
    return CString(strCode);
}

CString MakeLibraryCFunctions(const std::vector<ExportMaterial> &materials)
{
    const std::vector<std::string> identifiers = distinct(materials, MakeCFunctionName);
    // On Windows, GL/gl.h needs macros that windows.h defines, so that include has to come first.
    std::string strCode = "#if defined(_WIN32)\n"
                          "#include <windows.h>\n"
                          "#endif\n"
                          "#if defined(__APPLE__)\n"
                          "#include <OpenGL/gl.h>\n"
                          "#else\n"
                          "#include <GL/gl.h>\n"
                          "#endif\n"
                          "\n"
                          "/* velto_materials[i].apply() applies material i, named "
                          "velto_materials[i].name. */\n"
                          "struct velto_material\n"
                          "{\n"
                          "    const char *name;\n"
                          "    void (*apply)(void);\n"
                          "};\n"
                          "\n"
                          "extern const struct velto_material velto_materials[];\n"
                          "extern const int velto_material_count;\n"
                          "\n";
    for (const std::string &strIdentifier : identifiers)
        strCode += "void " + strIdentifier + "(void);\n";
    for (std::size_t i = 0; i < materials.size(); ++i)
        strCode += "\n" + cFunction(materials[i].input, materials[i].strName, identifiers[i]);
    // The extern declaration above also matters when this is compiled as C++, where a const at
    // file scope would otherwise be local to its file.
    strCode += "\nconst struct velto_material velto_materials[] = {\n";
    for (std::size_t i = 0; i < materials.size(); ++i) {
        // Row i joins the name and function of material i, so the table's index is the library's
        // index.
        strCode += "    { \"" + CStringText(materials[i].strName.c_str()) + "\", " + identifiers[i]
            + " },\n";
    }
    strCode += "};\nconst int velto_material_count = " + std::to_string(materials.size()) + ";\n";
    return CString(strCode);
}

CString MakeLibraryGlsl(const std::vector<ExportMaterial> &materials)
{
    const std::vector<std::string> identifiers = distinct(materials, MakeGlslName);
    CString strCode;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (i > 0)
            strCode += "\n";
        strCode += CString("// " + LineCommentText(materials[i].strName.c_str()) + "\n");
        // The struct is written once, after the first name comment and before the first constant
        // that uses it. An empty library gives an empty text without the struct.
        if (i == 0)
            strCode += kGlslStruct;
        strCode += glslConstant(materials[i].input, identifiers[i]);
    }
    return strCode;
}

CString MakeLibraryMtl(const std::vector<ExportMaterial> &materials)
{
    // A library's names must differ too: a reader finds only one of two materials of a name.
    const std::vector<std::string> names = distinct(materials, MakeMtlName);
    CString strLibrary;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (i > 0)
            strLibrary += "\n";
        strLibrary += mtlMaterial(materials[i].input, names[i]);
    }
    return strLibrary;
}

CString MakeLibraryJson(const std::vector<ExportMaterial> &materials)
{
    std::string strJson = "[\n";
    for (std::size_t i = 0; i < materials.size(); ++i) {
        std::string strObject
            = MakeMaterialJson(materials[i].input, materials[i].strName.c_str()).GetStdString();
        // Each object ends with "}\n", so inserting before the last character gives "},\n". The
        // last object gets no comma, and an empty library becomes "[\n]\n".
        if (i + 1 < materials.size())
            strObject.insert(strObject.size() - 1, ",");
        // Line feeds in names are already escaped, so the indentation cannot get inside a name.
        strJson += indented(strObject, "  ");
    }
    return CString(strJson + "]\n");
}
