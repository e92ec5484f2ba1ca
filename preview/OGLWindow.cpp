#include "preview/OGLWindow.h"

#include "platform/gl/ClientDC.h"
#include "platform/window/MessageBox.h"
#include "platform/gl/PaintDC.h"
#include "platform/core/Rect.h"
#include "platform/core/Resource.h"
#include "platform/gl/Wgl.h"

#include <GL/gl.h>
#include <GL/glu.h>

PIXELFORMATDESCRIPTOR g_pfd = {
    40, // nSize
    1,  // nVersion
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA,
    24, // cColorBits
    0,
    0,
    0,
    0,
    0,
    0, // colour bits and shifts
    0,
    0, // alpha
    0,
    0,
    0,
    0,
    0,  // accumulation
    32, // cDepthBits
    0,  // cStencilBits
    0,  // cAuxBuffers
    PFD_MAIN_PLANE,
    0, // bReserved
    0,
    0,
    0, // layer, visible, damage masks
};

BEGIN_MESSAGE_MAP(COGLWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COGLWindow::COGLWindow(CWnd *pParent)
    : m_pParent(pParent)
{
    const CRect rect(10, 10, 300, 300);
    if (Create(nullptr, "OGLWindow", WS_CHILD, rect, pParent, 17)) {
        m_pDC = new CClientDC(this);
        m_hDC = m_pDC->m_hDC;
    }
}

COGLWindow::~COGLWindow()
{
    // Destroyed here, the window still reaches this class's OnDestroy; the base would not.
    if (m_hWnd)
        DestroyWindow();
    delete m_pDC;
    m_pDC = nullptr;
    if (m_hRC)
        wglDeleteContext(m_hRC);
}

BOOL COGLWindow::PreCreateWindow(CREATESTRUCT &cs)
{
    cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

void COGLWindow::SetupPixelFormat()
{
    // Without a window there is no device context to put a format or a context on.
    if (!m_hDC)
        return;
    const int nFormat = ChoosePixelFormat(m_hDC, &g_pfd);
    SetPixelFormat(m_hDC, nFormat, &g_pfd);
    DescribePixelFormat(m_hDC, nFormat, sizeof(PIXELFORMATDESCRIPTOR), &g_pfd);
    if (g_pfd.dwFlags & PFD_NEED_PALETTE) {
        AfxMessageBox("Colors will not display properly,\nOnly 256 colors available\n"
                      "No palettehandling included",
                      MB_OK);
    }
    m_hRC = wglCreateContext(m_hDC);
    wglMakeCurrent(m_hDC, m_hRC);
}

void COGLWindow::OnPaint()
{
    const CPaintDC dc(this);
    // A frame needs a context to draw into: without one the paint only validates.
    if (!wglGetCurrentContext())
        return;
    DrawScene();
    SwapBuffers(wglGetCurrentDC());
}

BOOL COGLWindow::OnEraseBkgnd([[maybe_unused]] CDC *pDC)
{
    // Every frame clears its own buffers; erasing would only flicker.
    return TRUE;
}

void COGLWindow::OnSize([[maybe_unused]] UINT nType, int cx, int cy)
{
    Default();
    // Sent while the window is made, before any context exists: nothing to set then.
    if (!wglGetCurrentContext())
        return;
    glViewport(0, 0, cx, cy);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double dAspect = static_cast<double>(cx) / static_cast<double>(cy > 0 ? cy : 1);
    gluPerspective(70.0, dAspect, static_cast<double>(0.1f), 70.0);
    glMatrixMode(GL_MODELVIEW);
}

void COGLWindow::OnDestroy()
{
    delete m_pDC;
    m_pDC = nullptr;
    m_hDC = nullptr;
    CWnd::OnDestroy();
}

void COGLWindow::DrawScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(4.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    const GLfloat ambient[] = { 0.7f, 0.7f, 0.7f, 1.0f };
    const GLfloat diffuse[] = { 0.8f, 0.8f, 0.0f, 1.0f };
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    if (GLUquadric *pQuadric = gluNewQuadric()) {
        gluSphere(pQuadric, 1.0, 20, 20);
        gluDeleteQuadric(pQuadric);
    }
    glFlush();
}

void COGLWindow::InitGL()
{
    if (!wglGetCurrentContext())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const GLfloat ambient[] = { 0.2f, 0.2f, 0.2f, 1.0f };
    const GLfloat diffuse[] = { 1.0f, 1.0f, 1.0f, 1.0f };
    const GLfloat position[] = { 20.0f, 30.0f, 10.0f, 0.0f };
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
}
