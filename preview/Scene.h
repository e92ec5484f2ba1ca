#pragma once

// The preview's picture as plain OpenGL 1.1: the one-time state of a context and one frame
// drawn from exactly what is passed in. The preview window draws through it, and so does
// anything that renders the scene without a window, so both show the same picture.

#include "materials/Material.h"

enum class PreviewShape { Sphere, Box, Surface };
enum class PreviewShading { Flat, Smooth };

// A clear colour; its alpha is always 0.
struct PreviewColour
{
    float r;
    float g;
    float b;
};

// What the preview shows the material on.
struct PreviewSettings
{
    PreviewShape eShape;
    PreviewShading eShading;
    PreviewColour background;
};

// The main frame's three settings as the preview draws them, by the display settings' table
// (preview/DisplaySettings.h): a shape it does not list is the sphere, a nonzero bSmooth
// smooth, a background it does not list black.
PreviewSettings PreviewSettingsFromFrame(int nShape, int bSmooth, int nBackground);

// The main frame's settings at start, a smooth sphere on gray: the command line's pictures
// start from them too.
constexpr int kStartShape = 0;
constexpr int kStartSmooth = 1;
constexpr int kStartBackground = 1;

// Light 0 as InitPreviewGL sets it: directional, its position given under the identity
// modelview, so (x, y, z) is the direction towards the light in eye space.
inline constexpr float kPreviewLightAmbient[4] = { 0.5f, 0.5f, 0.5f, 1.0f };
inline constexpr float kPreviewLightDiffuse[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
inline constexpr float kPreviewLightSpecular[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
inline constexpr float kPreviewLightPosition[4] = { 20.0f, 30.0f, 10.0f, 0.0f };

// The surface's 4 x 4 control points, row by row: point (i, j) begins at float 12j + 3i.
extern const float g_ctrlPoints[48];

// One face of the unit box with its corner at the origin: its normal and its corners in the
// order they are drawn. A flat face takes its first corner's colour.
struct PreviewBoxFace
{
    float normal[3];
    float vertices[4][3];
};
extern const PreviewBoxFace g_boxFaces[6];

// The six faces of g_boxFaces, one polygon each.
void DrawBox();

// The state that lasts for the context's life: depth test, light 0, lighting, the surface's
// evaluator and grid. Call once, with the context current and the modelview the identity.
void InitPreviewGL();

// Draws one frame into the current context's back buffer, without swapping. The viewport is
// the caller's: the window sets it when it is sized.
void DrawPreviewScene(const Material &material, const PreviewSettings &settings, float fAngleX,
                      float fAngleY);
