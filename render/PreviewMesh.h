#pragma once

// The preview's test shapes as triangle lists for a shader pipeline, with the vertices and
// normals the fixed pipeline gets from the scene code: GLU's sphere of 20 slices and 20
// stacks, the box's six faces and the Bezier patch on the 20 by 20 grid with its automatic
// normals. The triangles cut the primitives as Mesa does, and each ends with the vertex whose
// colour the fixed pipeline's flat shading gives it, so that a flat output with OpenGL's
// default provoking vertex (the last) shows the same colour.

#include "preview/Scene.h"

#include <vector>

struct MeshVertex
{
    float position[3];
    float normal[3];
};

std::vector<MeshVertex> MakePreviewMesh(PreviewShape eShape);
