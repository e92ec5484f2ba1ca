#include "platform/gl/PixelFormat.h"

#include "platform/window/ChildWindow.h"

#include <QGuiApplication>

// Xlib last: its macros clash with names in the Qt headers.
#include <X11/Xlib.h>

namespace {

constexpr int kOnlyFormat = 1;

// A screen whose visual maps pixel values through a colour map needs a palette to show true
// colours; on X11 that is every visual class but TrueColor and DirectColor. The windows take
// the screen's default visual.
bool needsPalette()
{
    auto *pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay)
        return false;
    const Visual *pVisual = DefaultVisual(pDisplay, DefaultScreen(pDisplay));
    return pVisual && pVisual->c_class != TrueColor && pVisual->c_class != DirectColor;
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

    // What the framebuffers that Wgl makes hold.
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    if (needsPalette())
        pfd.dwFlags |= PFD_NEED_PALETTE;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cRedBits = 8;
    pfd.cGreenBits = 8;
    pfd.cBlueBits = 8;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    *ppfd = pfd;
    return kOnlyFormat;
}
