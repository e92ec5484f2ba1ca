/*
 * Draws the preview's shapes with a linked GLSL program out of one shared vertex buffer. Create
 * compiles and links the generated shader pair, looks up the uniforms, loads the shapes' meshes
 * end to end and notes the range of each. Draw clears the framebuffer, sets the uniforms from the
 * material, settings and angles, and draws the chosen shape's range. Draw needs a successful
 * Create and the same context current, since the GL names kept in the members belong to that
 * context. Release deletes those names; Create runs it first and again when linking or loading
 * fails.
 */
#include "render/ShaderScene.h"

#include "codegen/PreviewShader.h"
#include "materials/PresetValues.h"
#include "preview/Scene.h"
#include "render/PreviewMesh.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstddef>

namespace {

// These values index both kUniformNames and m_nUniforms, so a new uniform goes at the same place
// in the name table, with kUniformCount kept last.
enum UniformIndex {
    kModelView,
    kProjection,
    kNormalMatrix,
    kMaterialAmbient,
    kMaterialDiffuse,
    kMaterialSpecular,
    kMaterialShininess,
    kLightAmbient,
    kLightDiffuse,
    kLightSpecular,
    kLightDirection,
    kFlat,
    kUniformCount,
};

const char *const kUniformNames[kUniformCount] = {
    "uModelView",       "uProjection",       "uNormalMatrix",      "uMaterialAmbient",
    "uMaterialDiffuse", "uMaterialSpecular", "uMaterialShininess", "uLightAmbient",
    "uLightDiffuse",    "uLightSpecular",    "uLightDirection",    "uFlat",
};

// Column-major, as OpenGL keeps its matrices.
struct Matrix4
{
    // Row r of column c is m[c * 4 + r], so a translation lies in m[12] to m[14].
    float m[16];
};

Matrix4 identity()
{
    Matrix4 result = {};
    // Steps of 5 hit the diagonal: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        result.m[i * 5] = 1.0f;
    return result;
}

// For column vectors a * b applies b first, then a.
Matrix4 product(const Matrix4 &a, const Matrix4 &b)
{
    Matrix4 result = {};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float fSum = 0.0f;
            for (int k = 0; k < 4; ++k)
                fSum += a.m[k * 4 + row] * b.m[column * 4 + k];
            result.m[column * 4 + row] = fSum;
        }
    }
    return result;
}

// glOrtho's matrix.
Matrix4 ortho(float l, float r, float b, float t, float n, float f)
{
    // With Draw's depth range of 0 to 100, m[10] is -0.02 and m[14] is -1, so a point at z = -5
    // lands at 0.1 - 1 = -0.9. No two opposite planes may be equal, as each span is a divisor.
    Matrix4 result = identity();
    result.m[0] = 2.0f / (r - l);
    result.m[5] = 2.0f / (t - b);
    result.m[10] = -2.0f / (f - n);
    result.m[12] = -(r + l) / (r - l);
    result.m[13] = -(t + b) / (t - b);
    result.m[14] = -(f + n) / (f - n);
    return result;
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 result = identity();
    result.m[12] = x;
    result.m[13] = y;
    result.m[14] = z;
    return result;
}

// glRotatef's matrix about a unit axis.
Matrix4 rotation(float fDegrees, float x, float y, float z)
{
    // The axis is used as given, not normalised as glRotatef does. For 90 degrees about x, m[6] is
    // 1 and m[9] is -1: the y axis turns onto z.
    const double dRadians = fDegrees * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(dRadians));
    const float s = static_cast<float>(std::sin(dRadians));
    Matrix4 result = identity();
    result.m[0] = x * x * (1 - c) + c;
    result.m[1] = y * x * (1 - c) + z * s;
    result.m[2] = x * z * (1 - c) - y * s;
    result.m[4] = x * y * (1 - c) - z * s;
    result.m[5] = y * y * (1 - c) + c;
    result.m[6] = y * z * (1 - c) + x * s;
    result.m[8] = x * z * (1 - c) + y * s;
    result.m[9] = y * z * (1 - c) - x * s;
    result.m[10] = z * z * (1 - c) + c;
    return result;
}

// The inverse transpose of the upper left 3 x 3, column-major: what OpenGL turns normals by.
void normalMatrix(const Matrix4 &modelView, float (&normal)[9])
{
    const auto a = [&](int row, int column) {
        return modelView.m[column * 4 + row];
    };
    float cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Taking the other rows and columns cyclically builds the cofactor's sign in. For row
            // 0, column 1 it gives a(1,2) * a(2,0) - a(1,0) * a(2,2), already negated.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
        }
    }
    // Expansion along the first row. It must not be zero; for a rotation with a translation it is
    // 1, and the result is the rotation itself.
    const float fDeterminant
        = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
    // inverse = adjugate / det = cofactor^T / det, so its transpose is cofactor / det.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            normal[column * 3 + row] = cofactor[row][column] / fDeterminant;
    }
}

bool compiled(GLuint nShader, CString &strError, const char *pszStage)
{
    GLint nStatus = GL_FALSE;
    glGetShaderiv(nShader, GL_COMPILE_STATUS, &nStatus);
    if (nStatus == GL_TRUE)
        return true;
    char szLog[512] = {};
    glGetShaderInfoLog(nShader, sizeof(szLog), nullptr, szLog);
    // Cuts the log at its first line end, which keeps strError to one line.
    for (char *p = szLog; *p; ++p) {
        if (*p == '\n' || *p == '\r') {
            *p = '\0';
            break;
        }
    }
    strError = CString("the ") + pszStage + " shader does not compile: " + szLog;
    return false;
}

// Returns a shader the caller must delete, or 0 with strError set and nothing left to delete.
GLuint compiledShader(GLenum eType, const CString &strSource, CString &strError,
                      const char *pszStage)
{
    const GLuint nShader = glCreateShader(eType);
    const char *pszSource = strSource;
    glShaderSource(nShader, 1, &pszSource, nullptr);
    glCompileShader(nShader);
    if (!compiled(nShader, strError, pszStage)) {
        glDeleteShader(nShader);
        return 0;
    }
    return nShader;
}

} // namespace

// The names go with the context: another renderer's context may be current by now.
CShaderScene::~CShaderScene() = default;

bool CShaderScene::Create(GlslVersion eVersion, CString &strError)
{
    // Frees what an earlier Create made, so the context must already be current here.
    Release();
    m_eVersion = eVersion;
    // The pair as --export prints it; the material's uniforms are set for every frame.
    const MaterialCodeInput input = MakeCodeInput(GetPresetMaterial(0));
    const GLuint nVertex
        = compiledShader(GL_VERTEX_SHADER,
                         MakePreviewShader(ShaderStage::Vertex, eVersion, input, "shader pipeline"),
                         strError, "vertex");
    if (!nVertex)
        return false;
    const GLuint nFragment = compiledShader(
        GL_FRAGMENT_SHADER,
        MakePreviewShader(ShaderStage::Fragment, eVersion, input, "shader pipeline"), strError,
        "fragment");
    if (!nFragment) {
        glDeleteShader(nVertex);
        return false;
    }
    m_nProgram = glCreateProgram();
    glAttachShader(m_nProgram, nVertex);
    glAttachShader(m_nProgram, nFragment);
    // 1.20 has no layout qualifiers: the attributes get the locations 3.30's declare.
    glBindAttribLocation(m_nProgram, 0, "aPosition");
    // Attribute bindings take effect only when the program is linked, so both come before
    // glLinkProgram.
    glBindAttribLocation(m_nProgram, 1, "aNormal");
    glLinkProgram(m_nProgram);
    // Attached shaders are only marked for deletion and go with the program, so the failure paths
    // below need not handle them.
    glDeleteShader(nVertex);
    glDeleteShader(nFragment);
    GLint nLinked = GL_FALSE;
    glGetProgramiv(m_nProgram, GL_LINK_STATUS, &nLinked);
    if (nLinked != GL_TRUE) {
        strError = "the shader pair does not link";
        Release();
        return false;
    }
    static_assert(kUniformCount == sizeof(m_nUniforms) / sizeof(m_nUniforms[0]));
    for (int i = 0; i < kUniformCount; ++i)
        m_nUniforms[i] = glGetUniformLocation(m_nProgram, kUniformNames[i]);

    std::vector<MeshVertex> vertices;
    for (PreviewShape eShape : { PreviewShape::Sphere, PreviewShape::Box, PreviewShape::Surface }) {
        const std::vector<MeshVertex> mesh = MakePreviewMesh(eShape);
        // The range counts vertices, not bytes. The sphere comes first with 40 fan triangles and
        // 360 quads, 120 + 2160 = 2280 vertices, so the box starts at 2280.
        m_meshes[static_cast<int>(eShape)]
            = { static_cast<int>(vertices.size()), static_cast<int>(mesh.size()) };
        vertices.insert(vertices.end(), mesh.begin(), mesh.end());
    }
    glGenVertexArrays(1, &m_nVertexArray);
    // The vertex array records the attribute setup that follows, including the buffer each pointer
    // reads, so Draw binds only this. A core profile cannot draw without one.
    glBindVertexArray(m_nVertexArray);
    glGenBuffers(1, &m_nBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_nBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void *>(offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void *>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    if (glGetError() != GL_NO_ERROR) {
        strError = "the shader pipeline's meshes cannot be loaded (out of memory?)";
        Release();
        return false;
    }
    // Set once for the context; Draw relies on it staying so.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    return true;
}

void CShaderScene::Draw(const Material &material, const PreviewSettings &settings, float fAngleX,
                        float fAngleY)
{
    glClearColor(settings.background.r, settings.background.g, settings.background.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Matrix4 projection = ortho(-1.5f, 1.5f, -1.5f, 1.5f, 0.0f, 100.0f);
    // A vertex is turned about y, then about x, then moved 5 units away into the view volume.
    // Another order would tilt the shape differently.
    const Matrix4 modelView
        = product(product(translation(0.0f, 0.0f, -5.0f), rotation(fAngleX, 1.0f, 0.0f, 0.0f)),
                  rotation(fAngleY, 0.0f, 1.0f, 0.0f));
    float normal[9];
    normalMatrix(modelView, normal);

    // glUniform calls write to the program in use, so this comes before them.
    glUseProgram(m_nProgram);
    glUniformMatrix4fv(m_nUniforms[kModelView], 1, GL_FALSE, modelView.m);
    glUniformMatrix4fv(m_nUniforms[kProjection], 1, GL_FALSE, projection.m);
    glUniformMatrix3fv(m_nUniforms[kNormalMatrix], 1, GL_FALSE, normal);
    glUniform4f(m_nUniforms[kMaterialAmbient], material.ambient[0], material.ambient[1],
                material.ambient[2], 1.0f);
    glUniform4f(m_nUniforms[kMaterialDiffuse], material.diffuse[0], material.diffuse[1],
                material.diffuse[2], 1.0f);
    glUniform4f(m_nUniforms[kMaterialSpecular], material.specular[0], material.specular[1],
                material.specular[2], 1.0f);
    glUniform1f(m_nUniforms[kMaterialShininess], material.shininess);
    glUniform4fv(m_nUniforms[kLightAmbient], 1, kPreviewLightAmbient);
    glUniform4fv(m_nUniforms[kLightDiffuse], 1, kPreviewLightDiffuse);
    glUniform4fv(m_nUniforms[kLightSpecular], 1, kPreviewLightSpecular);
    glUniform3fv(m_nUniforms[kLightDirection], 1, kPreviewLightPosition);
    // 1.20's pair has no uFlat (its location is -1, which glUniform ignores): its colour is
    // a built-in one, which the shade model shades.
    const bool bSmooth = settings.eShading == PreviewShading::Smooth;
    glUniform1i(m_nUniforms[kFlat], bSmooth ? 0 : 1);
    if (m_eVersion == GlslVersion::Glsl120)
        glShadeModel(bSmooth ? GL_SMOOTH : GL_FLAT);

    const MeshRange &range = m_meshes[static_cast<int>(settings.eShape)];
    glBindVertexArray(m_nVertexArray);
    glDrawArrays(GL_TRIANGLES, range.nFirst, range.nCount);
    // Hands the commands to the driver without waiting for the picture, so the caller can do other
    // work meanwhile.
    glFlush();
}

// Needs the context that made the names to be current. Zeroing them makes a second call do
// nothing.
void CShaderScene::Release()
{
    if (m_nBuffer)
        glDeleteBuffers(1, &m_nBuffer);
    if (m_nVertexArray)
        glDeleteVertexArrays(1, &m_nVertexArray);
    if (m_nProgram)
        glDeleteProgram(m_nProgram);
    m_nBuffer = m_nVertexArray = m_nProgram = 0;
}
