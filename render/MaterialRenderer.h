#pragma once

// CMaterialRenderer: the preview's scene drawn without a window, by the same scene code the
// editor's preview draws through, one frame at a time into an off-screen framebuffer, and
// copied from there into pictures.

#include "materials/Material.h"
#include "platform/offscreen/OffscreenGL.h"
#include "platform/offscreen/Picture.h"
#include "platform/core/String.h"
#include "preview/Scene.h"
#include "render/ShaderScene.h"

#include <memory>
#include <vector>

// Fixed: the scene code through OpenGL 1.1's fixed function, as the editor draws it.
// Shader: the exported GLSL 3.30 pair in a core-profile context, which draws the same.
// Shader120: the exported GLSL 1.20 pair in a compatibility context, glShadeModel shading it.
enum class RenderPipeline {
    Fixed,
    Shader,
    Shader120,
};

// What a picture shows besides the material: the editor's display settings and angles.
struct RenderOptions
{
    // The editor's start.
    PreviewSettings settings
        = PreviewSettingsFromFrame(kStartShape, kStartSmooth, kStartBackground);
    RenderPipeline ePipeline = RenderPipeline::Fixed;
    int cx = 0; // the scene's picture, in pixels
    int cy = 0;
    float fAngleX = 0.0f;
    float fAngleY = 0.0f;
};

// The size of the preview in the editor's form, from the placeholder it covers.
void GetEditorPreviewSize(int &cx, int &cy);

class CMaterialRenderer
{
public:
    CMaterialRenderer();
    ~CMaterialRenderer();
    CMaterialRenderer(const CMaterialRenderer &) = delete;
    CMaterialRenderer &operator=(const CMaterialRenderer &) = delete;

    // A context with a cx x cy framebuffer and the scene's one-time state for ePipeline.
    // Returns false with one line in strError when there is no GL to be had.
    bool Create(int cx, int cy, CString &strError,
                RenderPipeline ePipeline = RenderPipeline::Fixed);

    int GetWidth() const { return m_gl.GetWidth(); }
    int GetHeight() const { return m_gl.GetHeight(); }

    // Draws with the pipeline given to Create, whatever options.ePipeline says.
    void DrawFrame(const Material &material, const RenderOptions &options);
    // Waits until the frame is drawn, for timing it alone.
    void Finish();
    // The last frame's pixels as COffscreenGL::ReadPixels gives them, kept as they are while
    // further frames are drawn, until the next read.
    const std::vector<unsigned char> &ReadFrame();
    // Puts the last frame into picture with its top left at (x, y).
    void CopyFrameTo(CPicture &picture, int x, int y);

private:
    COffscreenGL m_gl;
    std::unique_ptr<CShaderScene> m_pShaderScene; // the shader pipeline's; none for the fixed
    std::vector<unsigned char> m_bits;
};

// Preset nIndex as one picture of options.cx x options.cy pixels.
bool RenderPreset(int nIndex, const RenderOptions &options, CPicture &picture, CString &strError);

// Any material as one picture of options.cx x options.cy pixels.
bool RenderMaterial(const Material &material, const RenderOptions &options, CPicture &picture,
                    CString &strError);
