/*
 * Builds GLSL source text for a vertex and fragment shader pair that repeats the preview's
 * fixed-function lighting. MakePreviewShader picks the stage; vertexShader fills one table of
 * uniforms from the material's box texts and the preview's light constants, and both the
 * declarations and the ES comment on values are written from that table. The fragment stage only
 * passes on the colour lit per vertex, so the two shaders must be made for the same GlslVersion:
 * the variables between them have to match.
 */
#include "codegen/PreviewShader.h"

#include "codegen/ExportName.h"

#include "platform/core/NumberText.h"
#include "preview/Scene.h"

#include <string>

namespace {

// OpenGL's default light model ambient, which the preview never changes.
constexpr float kGlobalAmbient[4] = { 0.2f, 0.2f, 0.2f, 1.0f };

// Turns the number into text first, so the light constants and the box texts reach the shader
// through the same AsFloatDigits step.
std::string digits(float fValue) { return AsFloatDigits(AfxFloatToText(fValue)).GetStdString(); }

std::string digits(const CString &strBoxText) { return AsFloatDigits(strBoxText).GetStdString(); }

std::string vec4Of(const float (&values)[4])
{
    return "vec4(" + digits(values[0]) + ", " + digits(values[1]) + ", " + digits(values[2]) + ", "
        + digits(values[3]) + ")";
}

// Drops the fourth value: the light's position is an array of four floats, but uLightDirection is
// a vec3.
std::string vec3Of(const float (&values)[4])
{
    return "vec3(" + digits(values[0]) + ", " + digits(values[1]) + ", " + digits(values[2]) + ")";
}

// A material colour from the boxes' texts, with the alpha of 1 the preview gives it.
std::string vec4Of(const CString (&strTexts)[3])
{
    return "vec4(" + digits(strTexts[0]) + ", " + digits(strTexts[1]) + ", " + digits(strTexts[2])
        + ", 1.0)";
}

// One row of the uniform table. The matrices leave strDefault empty because they depend on the
// caller's scene and have no starting value to offer.
struct Uniform
{
    const char *pszType;
    const char *pszName;
    std::string strDefault; // empty: none
};

// The version line has to open the shader: GLSL allows only blanks and comments before #version,
// so both stages write it before anything else.
std::string versionLine(GlslVersion eVersion)
{
    switch (eVersion) {
    case GlslVersion::Glsl120:
        return "#version 120\n";
    case GlslVersion::Glsl300es:
        return "#version 300 es\n";
    default:
        return "#version 330 core\n";
    }
}

// Declares the uniforms in table order, such as "uniform mat3 uNormalMatrix;", which has no
// default in any version. A default adds " = " and its value before the semicolon, except on ES,
// where an initialiser is a compile error.
std::string uniformLines(GlslVersion eVersion, const Uniform *pUniforms, int nCount)
{
    std::string strLines;
    for (int i = 0; i < nCount; ++i) {
        strLines += std::string("uniform ") + pUniforms[i].pszType + " " + pUniforms[i].pszName;
        if (eVersion != GlslVersion::Glsl300es && !pUniforms[i].strDefault.empty())
            strLines += " = " + pUniforms[i].strDefault;
        strLines += ";\n";
    }
    return strLines;
}

// ES takes no initialisers: the comment gives the values to set instead.
std::string valuesComment(const Uniform *pUniforms, int nCount)
{
    std::string strLines = "// Values to set (GLSL ES has no uniform initialisers):\n";
    for (int i = 0; i < nCount; ++i) {
        // A uniform without a default is left out, so the matrices do not appear in the list.
        if (!pUniforms[i].strDefault.empty())
            strLines += std::string("//   ") + pUniforms[i].pszName + " " + pUniforms[i].strDefault
                + "\n";
    }
    return strLines;
}

std::string vertexShader(GlslVersion eVersion, const MaterialCodeInput &input, const char *pszName)
{
    const bool b120 = eVersion == GlslVersion::Glsl120;
    // These names are written out again in the comment text and in main() below, so a rename must
    // be made in all three places.
    const Uniform uniforms[] = {
        { "mat4", "uModelView", {} },
        { "mat4", "uProjection", {} },
        { "mat3", "uNormalMatrix", {} },
        { "vec4", "uMaterialAmbient", vec4Of(input.strAmbient) },
        { "vec4", "uMaterialDiffuse", vec4Of(input.strDiffuse) },
        { "vec4", "uMaterialSpecular", vec4Of(input.strSpecular) },
        { "float", "uMaterialShininess", digits(input.strShininess) },
        { "vec4", "uLightAmbient", vec4Of(kPreviewLightAmbient) },
        { "vec4", "uLightDiffuse", vec4Of(kPreviewLightDiffuse) },
        { "vec4", "uLightSpecular", vec4Of(kPreviewLightSpecular) },
        { "vec3", "uLightDirection", vec3Of(kPreviewLightPosition) },
        { "vec4", "uGlobalAmbient", vec4Of(kGlobalAmbient) },
    };
    constexpr int nUniforms = sizeof(uniforms) / sizeof(uniforms[0]);

    std::string strCode = versionLine(eVersion);
    // The name lands in a // comment, where a raw line break would turn the rest of it into shader
    // code, so it goes through LineCommentText.
    strCode += "// Vertex stage of the preview's lighting, material " + LineCommentText(pszName)
        + ".\n"
          "// OpenGL 1.1's fixed-function lighting per vertex: one directional light, the\n"
          "// light model's global ambient, an infinite viewer, one-sided lighting; the colour\n"
          "// is clamped to 0..1 and its alpha is the diffuse alpha. No emission.\n"
          "//\n"
          "// Attributes:\n";
    strCode += b120
        ? "//   aPosition vec3: the vertex in object coordinates\n"
          "//   aNormal vec3: its normal, of any length (normalised, as GL_NORMALIZE does)\n"
        : "//   aPosition vec3, location 0: the vertex in object coordinates\n"
          "//   aNormal vec3, location 1: its normal, of any length (normalised, as\n"
          "//     GL_NORMALIZE does)\n";
    strCode += "// Uniforms:\n"
               "//   uModelView mat4: object to eye coordinates\n"
               "//   uProjection mat4: eye to clip coordinates\n"
               "//   uNormalMatrix mat3: the inverse transpose of uModelView's upper left 3 x 3\n"
               "//   uMaterialAmbient, uMaterialDiffuse, uMaterialSpecular vec4: the material\n"
               "//   uMaterialShininess float: the specular exponent, 0..128\n"
               "//   uLightAmbient, uLightDiffuse, uLightSpecular vec4: the light\n"
               "//   uLightDirection vec3: towards the light in eye coordinates, of any length\n"
               "//   uGlobalAmbient vec4: the light model's ambient\n";
    strCode += b120
        ? "// Output: gl_FrontColor; glShadeModel(GL_FLAT) gives each primitive its provoking\n"
          "// vertex's colour, as the fixed pipeline's flat shading does (1.20 has no flat\n"
          "// qualifier).\n"
        : "// Outputs: vColour, interpolated (smooth shading), and vFlatColour, the provoking\n"
          "// vertex's (flat shading; the last vertex of a triangle by default).\n";
    if (eVersion == GlslVersion::Glsl300es)
        strCode += valuesComment(uniforms, nUniforms);
    else
        strCode += "// The material's and the light's uniforms start with the values below.\n";
    strCode += "\n";
    if (eVersion == GlslVersion::Glsl300es)
        strCode += "precision highp float;\n\n";
    // GLSL 1.20 has no layout qualifier, so there the caller binds or queries the attribute
    // locations; the newer versions fix them at 0 and 1.
    strCode += b120 ? "attribute vec3 aPosition;\n"
                      "attribute vec3 aNormal;\n"
                    : "layout(location = 0) in vec3 aPosition;\n"
                      "layout(location = 1) in vec3 aNormal;\n";
    strCode += "\n" + uniformLines(eVersion, uniforms, nUniforms) + "\n";
    if (!b120)
        strCode += "out vec4 vColour;\n"
                   "flat out vec4 vFlatColour;\n\n";
    // The lighting in numbers: a material ambient of 0.5 with a global 0.2 and a light ambient of
    // 0.1 gives 0.5 * 0.3 = 0.15. With nDotL 0.5, a diffuse of 0.8 and a white light, 0.5 * 0.8 =
    // 0.4 is added, making 0.55 before the specular part. Both n and l are normalised first, so
    // that their dot product is the cosine of the angle between them.
    strCode
        += "void main()\n"
           "{\n"
           "    vec3 n = normalize(uNormalMatrix * aNormal);\n"
           "    vec3 l = normalize(uLightDirection);\n"
           "    float nDotL = dot(n, l);\n"
           "    vec3 colour = uMaterialAmbient.rgb * (uGlobalAmbient.rgb + uLightAmbient.rgb);\n"
           "    // A surface turned away from the light gets neither diffuse nor specular light.\n"
           "    if (nDotL > 0.0) {\n"
           "        colour += nDotL * uMaterialDiffuse.rgb * uLightDiffuse.rgb;\n"
           "        // The half vector with the viewer at infinity along +z.\n"
           "        vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));\n"
           "        float nDotH = max(dot(n, h), 0.0);\n"
           "        // pow(0.0, 0.0) is undefined in GLSL; OpenGL takes x to the power 0 as 1.\n"
           "        float specular = uMaterialShininess > 0.0 ? pow(nDotH, uMaterialShininess) : "
           "1.0;\n"
           "        colour += specular * uMaterialSpecular.rgb * uLightSpecular.rgb;\n"
           "    }\n";
    // The colour is clamped per vertex, before interpolation, as the fixed pipeline does. Both
    // newer outputs get the same value; only the flat qualifier on vFlatColour makes them differ
    // across a primitive.
    strCode += b120 ? "    gl_FrontColor = vec4(clamp(colour, 0.0, 1.0), uMaterialDiffuse.a);\n"
                    : "    vColour = vec4(clamp(colour, 0.0, 1.0), uMaterialDiffuse.a);\n"
                      "    vFlatColour = vColour;\n";
    strCode += "    gl_Position = uProjection * (uModelView * vec4(aPosition, 1.0));\n"
               "}\n";
    return strCode;
}

std::string fragmentShader(GlslVersion eVersion, const char *pszName)
{
    std::string strCode = versionLine(eVersion);
    strCode += "// Fragment stage of the preview's lighting, material " + LineCommentText(pszName)
        + ".\n"
          "// The colour is lit per vertex by the vertex stage of the same version.\n";
    // GLSL 1.20 reads the built-in gl_Color, which already carries the flat or smooth choice, so
    // this version needs no uFlat and returns early.
    if (eVersion == GlslVersion::Glsl120) {
        strCode
            += "// Input: gl_Color, smooth or flat as glShadeModel says. Output: gl_FragColor.\n"
               "\n"
               "void main()\n"
               "{\n"
               "    gl_FragColor = gl_Color;\n"
               "}\n";
        return strCode;
    }
    const bool bEs = eVersion == GlslVersion::Glsl300es;
    strCode += "// Inputs: vColour and vFlatColour from the vertex stage.\n"
               "// Uniform: uFlat bool: true for flat shading, the provoking vertex's colour;\n"
               "//   false (as it starts) for smooth shading.\n"
               "// Output: fragColour, location 0.\n\n";
    // ES fragment shaders have no default precision for float, so vColour would not compile
    // without this line.
    if (bEs)
        strCode += "precision mediump float;\n\n";
    strCode += "in vec4 vColour;\n"
               "flat in vec4 vFlatColour;\n";
    // ES cannot initialise uFlat, but a uniform starts at zero after linking, so it is false there
    // too.
    strCode += bEs ? "uniform bool uFlat;\n" : "uniform bool uFlat = false;\n";
    // A single ES output without a location goes to location 0, the same place as on desktop.
    strCode += bEs ? "out vec4 fragColour;\n" : "layout(location = 0) out vec4 fragColour;\n";
    strCode += "\n"
               "void main()\n"
               "{\n"
               "    fragColour = uFlat ? vFlatColour : vColour;\n"
               "}\n";
    return strCode;
}

} // namespace

CString MakePreviewShader(ShaderStage eStage, GlslVersion eVersion, const MaterialCodeInput &input,
                          const char *pszName)
{
    const std::string strCode = eStage == ShaderStage::Vertex
        ? vertexShader(eVersion, input, pszName)
        : fragmentShader(eVersion, pszName);
    return CString(strCode);
}
