/*
 * Draws a lit sphere, box or curved surface with fixed-function OpenGL. InitPreviewGL leaves the
 * light, the depth test and the surface's evaluator in the context, and DrawPreviewScene relies on
 * them at each frame. The frame itself sets the projection, shading, clear colour, object position
 * and material from its arguments, so nothing of an earlier frame's angles or settings carries
 * over.
 */
#include "preview/Scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

const float g_ctrlPoints[48] = {
    -1.5f, -1.5f, 4.0f,  -0.5f, -1.5f, 2.0f,  0.5f, -1.5f, -1.0f, 1.5f, -1.5f, 2.0f,
    -1.5f, -0.5f, 1.0f,  -0.5f, -0.5f, 3.0f,  0.5f, -0.5f, 0.0f,  1.5f, -0.5f, -1.0f,
    -1.5f, 0.5f,  4.0f,  -0.5f, 0.5f,  0.0f,  0.5f, 0.5f,  3.0f,  1.5f, 0.5f,  4.0f,
    -1.5f, 1.5f,  -2.0f, -0.5f, 1.5f,  -2.0f, 0.5f, 1.5f,  0.0f,  1.5f, 1.5f,  -1.0f,
};

// Seen from outside the box, the corners of each face run clockwise, which OpenGL's default takes
// for a back face. Enabling culling would drop the near faces, and two-sided lighting would
// reverse their normals.
const PreviewBoxFace g_boxFaces[6] = {
    { { 0, -1, 0 }, { { 0, 0, 0 }, { 0, 0, 1 }, { 1, 0, 1 }, { 1, 0, 0 } } },
    { { 0, 0, -1 }, { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } } },
    { { 0, 1, 0 }, { { 1, 1, 0 }, { 1, 1, 1 }, { 0, 1, 1 }, { 0, 1, 0 } } },
    { { 0, 0, 1 }, { { 1, 1, 1 }, { 1, 0, 1 }, { 0, 0, 1 }, { 0, 1, 1 } } },
    { { -1, 0, 0 }, { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 1, 1 }, { 0, 0, 1 } } },
    { { 1, 0, 0 }, { { 1, 0, 0 }, { 1, 0, 1 }, { 1, 1, 1 }, { 1, 1, 0 } } },
};

void DrawBox()
{
    for (const PreviewBoxFace &face : g_boxFaces) {
        glBegin(GL_POLYGON);
        glNormal3fv(face.normal);
        for (const GLfloat *pVertex : face.vertices)
            glVertex3fv(pVertex);
        glEnd();
    }
}

void InitPreviewGL()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    glLightfv(GL_LIGHT0, GL_AMBIENT, kPreviewLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kPreviewLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kPreviewLightSpecular);
    // Given once under the identity modelview, the light keeps its direction to the viewer
    // however the object turns.
    glLightfv(GL_LIGHT0, GL_POSITION, kPreviewLightPosition);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    // u steps 3 floats along a row and v 12 floats to the next: point (2, 1) begins at float 18,
    // which is (0.5, -0.5, 0).
    glMap2f(GL_MAP2_VERTEX_3, 0.0f, 1.0f, 3, 4, 0.0f, 1.0f, 12, 4, g_ctrlPoints);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE);
    glMapGrid2f(20, 0.0f, 1.0f, 20, 0.0f, 1.0f);

    glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
}

void DrawPreviewScene(const Material &material, const PreviewSettings &settings, float fAngleX,
                      float fAngleY)
{
    // A square volume whatever the window's shape: a wide window shows the scene stretched.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The farthest control point lies about 4.53 from the origin, so at distance 5 no turn brings
    // the surface through the near plane at 0.
    glOrtho(-1.5, 1.5, -1.5, 1.5, 0.0, 100.0);
    glMatrixMode(GL_MODELVIEW);

    glShadeModel(settings.eShading == PreviewShading::Smooth ? GL_SMOOTH : GL_FLAT);
    glClearColor(settings.background.r, settings.background.g, settings.background.b, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -5.0f);
    // The Y turn reaches the vertices first, so fAngleX tilts the already turned object about the
    // viewer's horizontal axis.
    glRotatef(fAngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(fAngleY, 0.0f, 1.0f, 0.0f);

    const GLfloat ambient[]
        = { material.ambient[0], material.ambient[1], material.ambient[2], 1.0f };
    const GLfloat diffuse[]
        = { material.diffuse[0], material.diffuse[1], material.diffuse[2], 1.0f };
    const GLfloat specular[]
        = { material.specular[0], material.specular[1], material.specular[2], 1.0f };
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    // OpenGL accepts 0 to 128 here; for a value outside, it records an error and keeps the
    // previous shininess.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);

    switch (settings.eShape) {
    case PreviewShape::Box:
        DrawBox();
        break;
    case PreviewShape::Surface:
        // The ranges match the 20 by 20 grid of InitPreviewGL; smaller ones would draw only part
        // of the surface.
        glEvalMesh2(GL_FILL, 0, 20, 0, 20);
        break;
    case PreviewShape::Sphere:
        // Without a quadric there is no sphere to draw; the frame keeps its background.
        if (GLUquadric *pQuadric = gluNewQuadric()) {
            gluSphere(pQuadric, 1.0, 20, 20);
            gluDeleteQuadric(pQuadric);
        }
        break;
    }
    glFlush();
}
