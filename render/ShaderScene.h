#pragma once

// CShaderScene: the preview's scene drawn by the exported GLSL shader pair (3.30 in a
// core-profile context, or 1.20 in a compatibility one), from the meshes the fixed pipeline's
// scene would give OpenGL: the same projection, turns, light, clear colours, depth test and
// shading.

#include "codegen/PreviewShader.h"
#include "materials/Material.h"
#include "platform/core/String.h"
#include "preview/Scene.h"

#include <vector>

class CShaderScene
{
public:
    CShaderScene() = default;
    ~CShaderScene();
    CShaderScene(const CShaderScene &) = delete;
    CShaderScene &operator=(const CShaderScene &) = delete;

    // Compiles and links the pair of eVersion and loads the meshes, with a context current
    // that has that version. Returns false with one line in strError.
    bool Create(GlslVersion eVersion, CString &strError);

    // One frame into the current framebuffer, as DrawPreviewScene draws it.
    void Draw(const Material &material, const PreviewSettings &settings, float fAngleX,
              float fAngleY);

private:
    struct MeshRange
    {
        int nFirst;
        int nCount;
    };

    void Release();

    GlslVersion m_eVersion = GlslVersion::Glsl330;
    unsigned int m_nProgram = 0;
    unsigned int m_nVertexArray = 0;
    unsigned int m_nBuffer = 0;
    MeshRange m_meshes[3] = {}; // by PreviewShape

    int m_nUniforms[12] = {}; // the locations of the uniforms the renderer sets
};
