#include "render/PreviewMesh.h"

#include "preview/Scene.h"

#include <cmath>

namespace {

constexpr int kSlices = 20;
constexpr int kStacks = 20;
constexpr int kGrid = 20;

struct Vec3
{
    float x;
    float y;
    float z;
};

Vec3 toVec3(const float (&xyz)[3]) { return { xyz[0], xyz[1], xyz[2] }; }

MeshVertex vertexOf(const Vec3 &position, const Vec3 &normal)
{
    return { { position.x, position.y, position.z }, { normal.x, normal.y, normal.z } };
}

// One quad of a quad strip: v0, v1 the strip's earlier pair, v2, v3 the later one. Mesa cuts
// it along v0-v3, and the fixed pipeline's flat colour is v3's, so both triangles end in v3.
void addQuadStripQuad(std::vector<MeshVertex> &mesh, const MeshVertex &v0, const MeshVertex &v1,
                      const MeshVertex &v2, const MeshVertex &v3)
{
    for (const MeshVertex *pVertex : { &v0, &v1, &v3, &v2, &v0, &v3 })
        mesh.push_back(*pVertex);
}

// A triangle fan's triangle: its last vertex is the fixed pipeline's provoking one already.
void addFanTriangle(std::vector<MeshVertex> &mesh, const MeshVertex &centre, const MeshVertex &a,
                    const MeshVertex &b)
{
    mesh.push_back(centre);
    mesh.push_back(a);
    mesh.push_back(b);
}

void addSphere(std::vector<MeshVertex> &mesh)
{
    constexpr float kRadius = 1.0f;
    constexpr double kPi = 3.14159265358979323846;
    float sinSlice[kSlices + 1];
    float cosSlice[kSlices + 1];
    for (int i = 0; i < kSlices; ++i) {
        const double dAngle = 2.0 * kPi * i / kSlices;
        sinSlice[i] = static_cast<float>(std::sin(dAngle));
        cosSlice[i] = static_cast<float>(std::cos(dAngle));
    }
    sinSlice[kSlices] = sinSlice[0];
    cosSlice[kSlices] = cosSlice[0];
    float sinStack[kStacks + 1];
    float cosStack[kStacks + 1];
    for (int j = 0; j <= kStacks; ++j) {
        const double dAngle = kPi * j / kStacks;
        sinStack[j] = static_cast<float>(std::sin(dAngle));
        cosStack[j] = static_cast<float>(std::cos(dAngle));
    }
    // The rings of the poles are points.
    const auto ring = [&](int i, int j) {
        const float fSin = (j == 0 || j == kStacks) ? 0.0f : sinStack[j];
        const Vec3 position
            = { kRadius * fSin * sinSlice[i], kRadius * fSin * cosSlice[i], kRadius * cosStack[j] };
        const Vec3 normal = { sinSlice[i] * sinStack[j], cosSlice[i] * sinStack[j], cosStack[j] };
        return vertexOf(position, normal);
    };

    const MeshVertex top = vertexOf({ 0.0f, 0.0f, kRadius }, { 0.0f, 0.0f, 1.0f });
    for (int i = kSlices; i > 0; --i)
        addFanTriangle(mesh, top, ring(i, 1), ring(i - 1, 1));
    const MeshVertex bottom = vertexOf({ 0.0f, 0.0f, -kRadius }, { 0.0f, 0.0f, -1.0f });
    for (int i = 0; i < kSlices; ++i)
        addFanTriangle(mesh, bottom, ring(i, kStacks - 1), ring(i + 1, kStacks - 1));
    for (int j = 1; j < kStacks - 1; ++j) {
        for (int i = 0; i < kSlices; ++i) {
            addQuadStripQuad(mesh, ring(i, j + 1), ring(i, j), ring(i + 1, j + 1), ring(i + 1, j));
        }
    }
}

void addBox(std::vector<MeshVertex> &mesh)
{
    // A polygon's flat colour is its first vertex's, and every vertex of a face has the
    // face's normal.
    for (const PreviewBoxFace &face : g_boxFaces) {
        const Vec3 normal = toVec3(face.normal);
        for (int k = 1; k + 1 < 4; ++k) {
            mesh.push_back(vertexOf(toVec3(face.vertices[0]), normal));
            mesh.push_back(vertexOf(toVec3(face.vertices[k]), normal));
            mesh.push_back(vertexOf(toVec3(face.vertices[k + 1]), normal));
        }
    }
}

// The cubic Bernstein polynomials at t and their derivatives.
void bernstein(float t, float (&b)[4], float (&d)[4])
{
    const float s = 1.0f - t;
    b[0] = s * s * s;
    b[1] = 3.0f * t * s * s;
    b[2] = 3.0f * t * t * s;
    b[3] = t * t * t;
    d[0] = -3.0f * s * s;
    d[1] = 3.0f * s * s - 6.0f * t * s;
    d[2] = 6.0f * t * s - 3.0f * t * t;
    d[3] = 3.0f * t * t;
}

// The patch at (u, v) as the evaluator computes it: u runs along a row of control points, v
// across the rows, and the automatic normal is dP/du x dP/dv, normalised.
MeshVertex patchVertex(float u, float v)
{
    float bu[4], du[4], bv[4], dv[4];
    bernstein(u, bu, du);
    bernstein(v, bv, dv);
    Vec3 p = { 0, 0, 0 };
    Vec3 pu = { 0, 0, 0 };
    Vec3 pv = { 0, 0, 0 };
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const float *c = g_ctrlPoints + 12 * j + 3 * i;
            const float w = bu[i] * bv[j];
            const float wu = du[i] * bv[j];
            const float wv = bu[i] * dv[j];
            p = { p.x + w * c[0], p.y + w * c[1], p.z + w * c[2] };
            pu = { pu.x + wu * c[0], pu.y + wu * c[1], pu.z + wu * c[2] };
            pv = { pv.x + wv * c[0], pv.y + wv * c[1], pv.z + wv * c[2] };
        }
    }
    Vec3 n = { pu.y * pv.z - pu.z * pv.y, pu.z * pv.x - pu.x * pv.z, pu.x * pv.y - pu.y * pv.x };
    const float fLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (fLength > 0.0f)
        n = { n.x / fLength, n.y / fLength, n.z / fLength };
    return vertexOf(p, n);
}

void addSurface(std::vector<MeshVertex> &mesh)
{
    // Mesa's glEvalMesh2(GL_FILL) draws a triangle strip for each step of v, along u, each u
    // giving the pair (u, v), (u, v + dv): a step's triangles split the cell along the other
    // diagonal than a quad strip would, and each takes its last vertex's flat colour.
    const auto at = [](int i, int j) {
        return patchVertex(static_cast<float>(i) / kGrid, static_cast<float>(j) / kGrid);
    };
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            const MeshVertex v0 = at(i, j);
            const MeshVertex v1 = at(i, j + 1);
            const MeshVertex v2 = at(i + 1, j);
            const MeshVertex v3 = at(i + 1, j + 1);
            for (const MeshVertex *pVertex : { &v0, &v1, &v2, &v1, &v2, &v3 })
                mesh.push_back(*pVertex);
        }
    }
}

} // namespace

std::vector<MeshVertex> MakePreviewMesh(PreviewShape eShape)
{
    std::vector<MeshVertex> mesh;
    switch (eShape) {
    case PreviewShape::Box:
        addBox(mesh);
        break;
    case PreviewShape::Surface:
        addSurface(mesh);
        break;
    case PreviewShape::Sphere:
        addSphere(mesh);
        break;
    }
    return mesh;
}
