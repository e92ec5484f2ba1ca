#pragma once

// The preview's lighting as a GLSL vertex and fragment shader pair: OpenGL 1.1's lighting
// equation per vertex with the preview's one directional light, the light model's defaults
// (global ambient 0.2, infinite viewer, one-sided) and smooth or flat shading, so that a mesh
// drawn with the pair looks as the fixed-function preview draws it. The material and the
// light are uniforms; each shader's opening comment names its uniforms and attributes.

#include "codegen/MaterialCode.h"
#include "platform/core/String.h"

enum class ShaderStage {
    Vertex,
    Fragment,
};

enum class GlslVersion {
    Glsl120,   // #version 120; flat shading through glShadeModel (no flat qualifier)
    Glsl330,   // #version 330 core
    Glsl300es, // #version 300 es; no uniform initialisers, so the defaults are in the comment
};

// The shader of eStage in eVersion, with the material of input (named pszName in the opening
// comment) as the material uniforms' defaults. Ends with a line end (LF).
CString MakePreviewShader(ShaderStage eStage, GlslVersion eVersion, const MaterialCodeInput &input,
                          const char *pszName);
