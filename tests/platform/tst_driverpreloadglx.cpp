// The driver's preload where Qt draws through GLX on X11: it sets GLX up on Qt's own display,
// so that the window's GL finds the driver and its screens made instead of making them again
// for an EGL display of the preload's own.

#include "platform/offscreen/DriverPreload_p.h"

#include <QGuiApplication>
#include <QTest>

// After Qt's headers: Xlib's macros would break them.
#include <GL/glx.h>

#include <cstring>

#include <link.h>
#include <sched.h>

class TestDriverPreloadGlx : public QObject
{
    Q_OBJECT

private slots:
    void windowGlFindsTheDriverSetUp();
};

namespace {

struct Objects
{
    int nCount = 0;
    bool bDriver = false;
    bool bEglVendor = false;
};

Objects loadedObjects()
{
    Objects objects;
    dl_iterate_phdr(
        [](dl_phdr_info *pInfo, size_t, void *pObjects) {
            auto &found = *static_cast<Objects *>(pObjects);
            ++found.nCount;
            const char *pszName = pInfo->dlpi_name ? pInfo->dlpi_name : "";
            found.bDriver = found.bDriver || std::strstr(pszName, "_dri.so");
            found.bEglVendor = found.bEglVendor || std::strstr(pszName, "libEGL_mesa");
            return 0;
        },
        &objects);
    return objects;
}

} // namespace

void TestDriverPreloadGlx::windowGlFindsTheDriverSetUp()
{
    cpu_set_t set;
    QCOMPARE(sched_getaffinity(0, sizeof(set), &set), 0);
    if (CPU_COUNT(&set) < 2)
        QSKIP("one processor: nothing is preloaded");
    auto *pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!pX11 || !pX11->display())
        QSKIP("not on X11");
    // The sanitizers' runs load the driver before main (LD_PRELOAD): there only what comes
    // after the preload can be seen.
    const bool bLoadedBefore = loadedObjects().bDriver;
    AfxBeginDriverPreload();
    AfxAwaitDriverPreload();
    const Objects preloaded = loadedObjects();
    QVERIFY2(bLoadedBefore || preloaded.bDriver, "the preload loaded no driver");
    QVERIFY2(!preloaded.bEglVendor, "the preload made an EGL display of its own");
    // What the window's GL asks first finds everything in place.
    Display *pDisplay = pX11->display();
    QVERIFY(glXQueryExtensionsString(pDisplay, DefaultScreen(pDisplay)));
    QCOMPARE(loadedObjects().nCount, preloaded.nCount);
    AfxEndDriverPreload();
}

QTEST_MAIN(TestDriverPreloadGlx)

#include "tst_driverpreloadglx.moc"
