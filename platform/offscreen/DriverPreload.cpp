#include "platform/offscreen/DriverPreload_p.h"

#include <QByteArrayList>
#include <QGuiApplication>

#include <EGL/egl.h>
#include <EGL/eglext.h>
// After Qt's headers: Xlib's macros (None, Bool, Status) would break them.
#include <GL/glx.h>

#include <thread>

#include <pthread.h>
#include <sched.h>

namespace {

struct Preload
{
    std::thread worker;
    EGLDisplay hDisplay = EGL_NO_DISPLAY;
    bool bBegun = false;

    // A start that ends before its first frame must not leave the thread running into the
    // process's exit, where the libraries it is inside are torn down.
    ~Preload()
    {
        if (worker.joinable())
            worker.join();
    }
};

Preload &preload()
{
    static Preload state;
    return state;
}

bool severalProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) != 0 || CPU_COUNT(&set) > 1;
}

bool hasSurfacelessPlatform()
{
    const char *pszList = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    return pszList && QByteArray(pszList).split(' ').contains("EGL_MESA_platform_surfaceless");
}

// The X display that the windows' GL will use, where Qt draws through GLX on X11.
Display *windowGlxDisplay()
{
    // A guiless start has a QCoreApplication, which qGuiApp would cast to what it is not.
    auto *pGui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *pX11 = pGui ? pGui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!pX11 || !pX11->display())
        return nullptr;
    const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
    return integration.isEmpty() || integration == "xcb_glx" ? pX11->display() : nullptr;
}

// GLX sets up its driver for every screen of a display once, on the display's first call, and
// keeps it: the window's own GL then finds the driver loaded and its screens made, where an
// EGL display of its own would have made them a second time.
void loadThroughGlx(Display *pDisplay)
{
    glXQueryExtensionsString(pDisplay, DefaultScreen(pDisplay));
}

void loadDriver(EGLDisplay *phDisplay)
{
    // Asking for the client extensions loads only the vendor's small library: the driver
    // comes with the display's initialisation.
    if (hasSurfacelessPlatform()) {
        EGLDisplay hDisplay = eglGetPlatformDisplay(
            EGL_PLATFORM_SURFACELESS_MESA, reinterpret_cast<void *>(EGL_DEFAULT_DISPLAY), nullptr);
        if (hDisplay != EGL_NO_DISPLAY && eglInitialize(hDisplay, nullptr, nullptr))
            *phDisplay = hDisplay;
    }
    eglReleaseThread();
}

} // namespace

void AfxBeginDriverPreload()
{
    Preload &state = preload();
    // On one processor the thread would only take turns with the window it is to speed up.
    if (state.bBegun || !severalProcessors())
        return;
    state.bBegun = true;
    // Qt has made Xlib thread-safe (XInitThreads) before it opened the display.
    if (Display *pDisplay = windowGlxDisplay())
        state.worker = std::thread(loadThroughGlx, pDisplay);
    else
        state.worker = std::thread(loadDriver, &state.hDisplay);
    // Named, so that a look at the process's threads tells what it is.
    pthread_setname_np(state.worker.native_handle(), "gl-preload");
}

void AfxAwaitDriverPreload()
{
    Preload &state = preload();
    if (state.worker.joinable())
        state.worker.join();
}

void AfxEndDriverPreload()
{
    Preload &state = preload();
    AfxAwaitDriverPreload();
    if (state.hDisplay != EGL_NO_DISPLAY) {
        eglTerminate(state.hDisplay);
        state.hDisplay = EGL_NO_DISPLAY;
    }
}
