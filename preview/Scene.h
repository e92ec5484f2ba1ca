#pragma once

// The preview's picture as plain OpenGL 1.1: the one-time state of a context and one frame
// drawn from exactly what is passed in. The preview window draws through it, and so does
// anything that renders the scene without a window, so both show the same picture.

// The material as the form holds it: colours in 0..1 (red, green, blue), shininess 0..128.
struct PreviewMaterial
{
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};

// The display settings as the main frame holds them.
struct PreviewSettings
{
    int nShape;      // 0 sphere, 1 box, 2 Bezier surface; any other value draws the sphere
    int bSmooth;     // nonzero: smooth shading, else flat
    int nBackground; // 0 black, 1 gray, 2 white; any other value clears to black
};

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

// The clear colour of a background setting (0 black, 1 gray, 2 white, any other black).
void GetPreviewBackground(int nBackground, float (&rgba)[4]);

// The state that lasts for the context's life: depth test, light 0, lighting, the surface's
// evaluator and grid. Call once, with the context current and the modelview the identity.
void InitPreviewGL();

// Draws one frame into the current context's back buffer, without swapping. The viewport is
// the caller's: the window sets it when it is sized.
void DrawPreviewScene(const PreviewMaterial &material, const PreviewSettings &settings,
                      float fAngleX, float fAngleY);
