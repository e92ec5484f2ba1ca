/*
 * Draws material pictures off-screen by one of two routes, the fixed-function scene or a
 * CShaderScene, and copies the pixels out. Create settles the route, and from then on whether
 * m_pShaderScene is set decides it for each frame. DrawFrame, Finish and the reads make the
 * renderer's own context current first, so renderers can take turns on one thread. Create must
 * have succeeded before any of them, and a frame must be drawn before it is read. RenderMaterial
 * runs the whole sequence once with a renderer of its own.
 */
#include "render/MaterialRenderer.h"

#include "materials/PresetValues.h"
#include "platform/core/Resource.h"
#include "res/resource.h"

#include <GL/gl.h>

// Rounds both edges and subtracts, since rounding the extent alone can differ: for x 7 and cx 191
// the edges fall at 11 and 297, giving 286, while 191 units alone would round to 287.
void GetEditorPreviewSize(int &cx, int &cy)
{
    // The form's dialog font, DejaVu Sans 8 pt standing in for the classic face, averages
    // 6 x 13 pixels a character; the rule is the form's own (x * 6 / 4, y * 13 / 8, rounded),
    // applied to the edges as the form places the control. A test holds this to the editor.
    constexpr int kCharWidth = 6;
    constexpr int kCharHeight = 13;
    const auto xPixels = [](int nUnits) {
        return (nUnits * kCharWidth + 2) / 4;
    };
    const auto yPixels = [](int nUnits) {
        return (nUnits * kCharHeight + 4) / 8;
    };

    // These values stand when the form or its placeholder is not found.
    DLGITEMDATA place = { DlgItemKind::Static, IDC_PREVIEW_PLACE, nullptr, 7, 7, 191, 180, 0 };
    const DLGTEMPLATEDATA *pForm = AfxFindDialogTemplate(IDD_VELTO_FORM);
    for (int i = 0; pForm && i < pForm->nItems; ++i) {
        if (pForm->pItems[i].nID == IDC_PREVIEW_PLACE)
            place = pForm->pItems[i];
    }
    cx = xPixels(place.x + place.cx) - xPixels(place.x);
    cy = yPixels(place.y + place.cy) - yPixels(place.y);
}

CMaterialRenderer::CMaterialRenderer() = default;

CMaterialRenderer::~CMaterialRenderer() = default;

bool CMaterialRenderer::Create(int cx, int cy, CString &strError, RenderPipeline ePipeline)
{
    // Dropped before anything can fail, so that a renderer created again as Fixed does not go on
    // drawing through the earlier shader scene.
    m_pShaderScene.reset();
    if (ePipeline != RenderPipeline::Fixed) {
        const bool bCore = ePipeline == RenderPipeline::Shader;
        if (!m_gl.Create(cx, cy, strError,
                         bCore ? COffscreenGL::Profile::Core33
                               : COffscreenGL::Profile::Compatibility))
            return false;
        auto pScene = std::make_unique<CShaderScene>();
        if (!pScene->Create(bCore ? GlslVersion::Glsl330 : GlslVersion::Glsl120, strError))
            return false;
        m_pShaderScene = std::move(pScene);
    } else {
        if (!m_gl.Create(cx, cy, strError))
            return false;
        // Needs the context m_gl.Create has just made to be current, its modelview still the
        // identity.
        InitPreviewGL();
    }
    // Four bytes a pixel; the casts come before the multiplication so that it is done in size_t,
    // not int.
    m_bits.assign(static_cast<size_t>(cx) * static_cast<size_t>(cy) * 4, 0);
    return true;
}

void CMaterialRenderer::DrawFrame(const Material &material, const RenderOptions &options)
{
    m_gl.MakeCurrent();
    if (m_pShaderScene) {
        m_pShaderScene->Draw(material, options.settings, options.fAngleX, options.fAngleY);
        return;
    }
    DrawPreviewScene(material, options.settings, options.fAngleX, options.fAngleY);
}

void CMaterialRenderer::Finish()
{
    m_gl.MakeCurrent();
    glFinish();
}

const std::vector<unsigned char> &CMaterialRenderer::ReadFrame()
{
    m_gl.MakeCurrent();
    m_gl.ReadPixels(m_bits.data());
    return m_bits;
}

// Reads into the same m_bits that ReadFrame returns by reference, so a reference still held from
// there shows this frame afterwards.
void CMaterialRenderer::CopyFrameTo(CPicture &picture, int x, int y)
{
    m_gl.MakeCurrent();
    m_gl.ReadPixels(m_bits.data());
    picture.SetPixelsFromGL(x, y, m_gl.GetWidth(), m_gl.GetHeight(), m_bits.data());
}

bool RenderPreset(int nIndex, const RenderOptions &options, CPicture &picture, CString &strError)
{
    return RenderMaterial(GetPresetMaterial(nIndex), options, picture, strError);
}

bool RenderMaterial(const Material &material, const RenderOptions &options, CPicture &picture,
                    CString &strError)
{
    CMaterialRenderer renderer;
    if (!renderer.Create(options.cx, options.cy, strError, options.ePipeline))
        return false;
    // Made only once the renderer exists: when there is no GL, the caller's picture is left as it
    // was.
    if (!picture.Create(options.cx, options.cy, RGB(0, 0, 0))) {
        strError = "not enough memory for the picture";
        return false;
    }
    renderer.DrawFrame(material, options);
    renderer.CopyFrameTo(picture, 0, 0);
    return true;
}
