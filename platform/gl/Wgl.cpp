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

HGLRC g_hCurrentRC = nullptr;
HDC g_hCurrentDC = nullptr;

QOpenGLContext *contextOf(HGLRC hRC)
{
    return hRC && liveContexts().count(hRC) ? reinterpret_cast<QOpenGLContext *>(hRC) : nullptr;
}

// The current pair as far as it still holds: Qt releases a context whose window goes.
void checkCurrent()
{
    QOpenGLContext *pContext = contextOf(g_hCurrentRC);
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(g_hCurrentDC);
    if (!pContext || !pWindow || QOpenGLContext::currentContext() != pContext
        || pContext->surface() != pWindow) {
        g_hCurrentRC = nullptr;
        g_hCurrentDC = nullptr;
    }
}

void releaseCurrent()
{
    checkCurrent();
    if (QOpenGLContext *pContext = contextOf(g_hCurrentRC))
        pContext->doneCurrent();
    g_hCurrentRC = nullptr;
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
    if (!pContext || !pWindow || pWindow->m_nPixelFormat == 0) {
        releaseCurrent();
        return FALSE;
    }
    if (!pContext->makeCurrent(pWindow)) {
        releaseCurrent();
        return FALSE;
    }
    g_hCurrentRC = hRC;
    g_hCurrentDC = hDC;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hRC)
{
    QOpenGLContext *pContext = contextOf(hRC);
    if (!pContext)
        return FALSE;
    checkCurrent();
    if (g_hCurrentRC == hRC)
        releaseCurrent();
    liveContexts().erase(hRC);
    delete pContext;
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    checkCurrent();
    return g_hCurrentRC;
}

HDC wglGetCurrentDC()
{
    checkCurrent();
    return g_hCurrentDC;
}
