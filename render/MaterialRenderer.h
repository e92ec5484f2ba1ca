#pragma once

// CMaterialRenderer: the preview's scene drawn without a window, by the same scene code the
// editor's preview draws through, one frame at a time into an off-screen framebuffer, and
// copied from there into pictures.

#include "materials/PresetValues.h"
#include "platform/OffscreenGL.h"
#include "platform/Picture.h"
#include "platform/String.h"
#include "preview/Scene.h"

#include <vector>

// What a picture shows besides the material: the editor's display settings and angles.
struct RenderOptions
{
    PreviewSettings settings = { 0, 1, 1 }; // the editor's start: smooth sphere on gray
    int cx = 0;                             // the scene's picture, in pixels
    int cy = 0;
    float fAngleX = 0.0f;
    float fAngleY = 0.0f;
};

// The size of the preview in the editor's form, from the placeholder it covers.
void GetEditorPreviewSize(int &cx, int &cy);

class CMaterialRenderer
{
public:
    // A context with a cx x cy framebuffer and the scene's one-time state. Returns false
    // with one line in strError when there is no GL to be had.
    bool Create(int cx, int cy, CString &strError);

    int GetWidth() const { return m_gl.GetWidth(); }
    int GetHeight() const { return m_gl.GetHeight(); }

    void DrawFrame(const MaterialValues &values, const RenderOptions &options);
    // Waits until the frame is drawn, for timing it alone.
    void Finish();
    // Puts the last frame into picture with its top left at (x, y).
    void CopyFrameTo(CPicture &picture, int x, int y);

private:
    COffscreenGL m_gl;
    std::vector<unsigned char> m_bits;
};

// Preset nIndex as one picture of options.cx x options.cy pixels.
bool RenderPreset(int nIndex, const RenderOptions &options, CPicture &picture, CString &strError);

// Any material as one picture of options.cx x options.cy pixels.
bool RenderMaterial(const MaterialValues &values, const RenderOptions &options, CPicture &picture,
                    CString &strError);
