#pragma once

// COGLWindow: a child window that owns an OpenGL rendering context on its own client device
// context, and paints by drawing a frame and swapping the buffers.

#include "platform/gl/PixelFormat.h"
#include "platform/window/Wnd.h"

class CClientDC;

// The pixel-format request of every COGLWindow; SetupPixelFormat overwrites it with the
// description of the format that was chosen.
extern PIXELFORMATDESCRIPTOR g_pfd;

class COGLWindow : public CWnd
{
public:
    // Creates the window, hidden, over (10, 10)-(300, 300) of pParent, and its device context.
    explicit COGLWindow(CWnd *pParent);
    // Also deletes the rendering context, which the window leaves behind when it goes.
    ~COGLWindow() override;

    CClientDC *m_pDC = nullptr;
    HDC m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    CWnd *m_pParent = nullptr;

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;

    virtual void DrawScene();
    virtual void InitGL();
    // Chooses and sets the pixel format, creates the rendering context and makes it current.
    virtual void SetupPixelFormat();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};
