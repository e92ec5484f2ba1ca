#include "platform/gl/Wgl.h"

#include "platform/window/ChildWindow.h"

#include <QOpenGLContext>

#include <unordered_set>

namespace {

std::unordered_set<HGLRC> &liveContexts()
{
    static std::unordered_set<HGLRC> set;
    return set;
}

// The device context last made current; which context is current, Qt knows.
HDC g_hCurrentDC = nullptr;

QOpenGLContext *contextOf(HGLRC hRC)
{
    return hRC && liveContexts().count(hRC) ? reinterpret_cast<QOpenGLContext *>(hRC) : nullptr;
}

// The thread's current context when it is ours and still on the window it was made current
// on: Qt releases a context whose window goes.
QOpenGLContext *currentContext()
{
    QOpenGLContext *pContext = contextOf(reinterpret_cast<HGLRC>(QOpenGLContext::currentContext()));
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(g_hCurrentDC);
    return pContext && pWindow && pContext->surface() == pWindow ? pContext : nullptr;
}

void releaseCurrent()
{
    if (QOpenGLContext *pContext = currentContext())
        pContext->doneCurrent();
    g_hCurrentDC = nullptr;
}

} // namespace

HGLRC wglCreateContext(HDC hDC)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    if (!pWindow || pWindow->m_nPixelFormat == 0)
        return nullptr;
    auto *pContext = new QOpenGLContext;
    pContext->setFormat(pWindow->format());
    if (!pContext->create()) {
        delete pContext;
        return nullptr;
    }
    const HGLRC hRC = reinterpret_cast<HGLRC>(pContext);
    liveContexts().insert(hRC);
    return hRC;
}

BOOL wglMakeCurrent(HDC hDC, HGLRC hRC)
{
    if (!hRC) {
        releaseCurrent();
        return TRUE;
    }
    QOpenGLContext *pContext = contextOf(hRC);
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    if (!pContext || !pWindow || pWindow->m_nPixelFormat == 0 || !pContext->makeCurrent(pWindow)) {
        releaseCurrent();
        return FALSE;
    }
    g_hCurrentDC = hDC;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hRC)
{
    QOpenGLContext *pContext = contextOf(hRC);
    if (!pContext)
        return FALSE;
    if (currentContext() == pContext)
        releaseCurrent();
    liveContexts().erase(hRC);
    delete pContext;
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    return reinterpret_cast<HGLRC>(currentContext());
}

HDC wglGetCurrentDC()
{
    return currentContext() ? g_hCurrentDC : nullptr;
}
