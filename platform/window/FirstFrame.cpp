#include "platform/window/FirstFrame_p.h"

#include "platform/window/ChildWindow.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

int takeDescriptor()
{
    bool bSet = false;
    const int nFd = qEnvironmentVariableIntValue("VELTO_FIRST_FRAME_FD", &bSet);
    if (!bSet || nFd < 0 || ::fcntl(nFd, F_GETFD) < 0)
        return -1;
    // Programs the editor starts must not hold the benchmark's pipe open.
    ::fcntl(nFd, F_SETFD, FD_CLOEXEC);
    return nFd;
}

int g_nDescriptor = takeDescriptor();
bool g_bShown = false;

std::vector<std::function<void()>> &waitingWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}

long long nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void reportToBenchmark()
{
    // The swap only queued the picture: a reply from the server says it has drawn it.
    auto *pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t *pConnection = pX11 ? pX11->connection() : nullptr)
        std::free(
            xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    char szLine[64];
    const int nLength
        = std::snprintf(szLine, sizeof(szLine), "%lld %lld\n", nanoseconds(CLOCK_MONOTONIC),
                        nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
    [[maybe_unused]] const ssize_t nWritten
        = ::write(g_nDescriptor, szLine, static_cast<size_t>(nLength));
    ::close(g_nDescriptor);
    g_nDescriptor = -1;
}

void runWaitingWork()
{
    std::vector<std::function<void()>> work;
    work.swap(waitingWork());
    for (const std::function<void()> &piece : work)
        piece();
}

} // namespace

void AfxNoteFramePainted(const CWnd *pWnd)
{
    if (g_bShown)
        return;
    const AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pWnd);
    if (!pWindow || !pWindow->isVisible())
        return;
    g_bShown = true;
    // The paint has only put the picture into the window's backing store: once the event
    // that painted it has returned, the store has gone to the display server. Nor may the
    // waiting work run inside the paint.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (g_nDescriptor >= 0)
            reportToBenchmark();
        runWaitingWork();
    });
}

void AfxAfterFirstFrame(std::function<void()> work)
{
    if (!work)
        return;
    const bool bPost = g_bShown && waitingWork().empty();
    waitingWork().push_back(std::move(work));
    if (bPost)
        QTimer::singleShot(0, QCoreApplication::instance(), runWaitingWork);
}
