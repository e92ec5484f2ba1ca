#include "platform/gl/PixelFormat.h"

#include "platform/window/ChildWindow.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Xlib last: its macros clash with names in the Qt headers.
#include <X11/Xlib.h>

namespace {

constexpr int kOnlyFormat = 1;

QSurfaceFormat onlyFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    return format;
}

std::uint8_t bits(int nBits, int nFallback)
{
    return static_cast<std::uint8_t>(nBits >= 0 ? nBits : nFallback);
}

// A window whose visual maps pixel values through a colour map needs a palette to show true
// colours; on X11 that is every visual class but TrueColor and DirectColor.
bool needsPalette(AfxChildWindow *pWindow)
{
    auto *pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay || !pWindow->handle())
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(pDisplay, static_cast<Window>(pWindow->winId()), &attributes)
        || !attributes.visual)
        return false;
    return attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor;
}

} // namespace

int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR *ppfd)
{
    return AfxChildWindow::FromDC(hDC) && ppfd ? kOnlyFormat : 0;
}

BOOL SetPixelFormat(HDC hDC, int iPixelFormat, [[maybe_unused]] const PIXELFORMATDESCRIPTOR *ppfd)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    if (!pWindow || iPixelFormat != kOnlyFormat)
        return FALSE;
    if (pWindow->m_nPixelFormat != 0)
        return pWindow->m_nPixelFormat == iPixelFormat ? TRUE : FALSE;
    // The visual is chosen when the native window is made, so the format goes first.
    pWindow->setFormat(onlyFormat());
    pWindow->create();
    if (!pWindow->handle())
        return FALSE;
    pWindow->m_nPixelFormat = iPixelFormat;
    return TRUE;
}

int DescribePixelFormat(HDC hDC, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR *ppfd)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    if (!pWindow || iPixelFormat != kOnlyFormat)
        return 0;
    if (!ppfd || nBytes < sizeof(PIXELFORMATDESCRIPTOR))
        return kOnlyFormat;

    // Once the window has its format, what the window system really gave.
    const QSurfaceFormat format = pWindow->handle() ? pWindow->format() : onlyFormat();
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (format.swapBehavior() != QSurfaceFormat::SingleBuffer)
        pfd.dwFlags |= PFD_DOUBLEBUFFER;
    if (needsPalette(pWindow))
        pfd.dwFlags |= PFD_NEED_PALETTE;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cRedBits = bits(format.redBufferSize(), 8);
    pfd.cGreenBits = bits(format.greenBufferSize(), 8);
    pfd.cBlueBits = bits(format.blueBufferSize(), 8);
    pfd.cColorBits = static_cast<std::uint8_t>(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
    pfd.cAlphaBits = bits(format.alphaBufferSize(), 0);
    pfd.cDepthBits = bits(format.depthBufferSize(), 24);
    pfd.cStencilBits = bits(format.stencilBufferSize(), 0);
    pfd.iLayerType = PFD_MAIN_PLANE;
    *ppfd = pfd;
    return kOnlyFormat;
}

BOOL SwapBuffers(HDC hDC)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    QOpenGLContext *pContext = QOpenGLContext::currentContext();
    // A window not on the screen has no front buffer to show.
    if (!pWindow || !pContext || pContext->surface() != pWindow || !pWindow->isExposed())
        return FALSE;
    pContext->swapBuffers(pWindow);
    return TRUE;
}
