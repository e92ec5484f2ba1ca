#include "tests/support/PreviewFrame.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/Wnd.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace {

// Counts the window-system events that change what a window shows.
class ShowEvents : public QObject
{
public:
    explicit ShowEvents(QWindow *pWindow) { pWindow->installEventFilter(this); }
    int m_nCount = 0;

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Expose || pEvent->type() == QEvent::Resize)
            ++m_nCount;
        return QObject::eventFilter(pWatched, pEvent);
    }
};

} // namespace

QImage PreviewFrame(const CWnd *pPreview)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    if (!pWindow || !pWindow->isExposed())
        return QImage();
    QScreen *pScreen = pWindow->screen() ? pWindow->screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return QImage();
    // The native window's own pixels on the server: the last swapped frame, also where Qt's
    // idea of the window's place is behind.
    return pScreen->grabWindow(pWindow->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

bool WaitForPreviewExposed(const CWnd *pPreview)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    return pWindow && QTest::qWaitForWindowExposed(pWindow);
}

QImage RedrawnPreviewFrame(CWnd *pPreview, int nTimeoutMs)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    if (!pWindow)
        return QImage();
    const ShowEvents events(pWindow);
    const QDeadlineTimer deadline(nTimeoutMs);
    do {
        // What the server has sent so far is handled now, its repaints included.
        QGuiApplication::sync();
        const int nEventsBefore = events.m_nCount;
        pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // The round trip returns once the server has taken the swapped frame.
        QGuiApplication::sync();
        const QImage frame = PreviewFrame(pPreview);
        QGuiApplication::sync();
        const QSize size = (QSizeF(pWindow->size()) * pWindow->devicePixelRatio()).toSize();
        if (!frame.isNull() && frame.size() == size && events.m_nCount == nEventsBefore)
            return frame;
        QTest::qWait(10);
    } while (!deadline.hasExpired());
    return QImage();
}

QRect ExtentOf(const QImage &image, QRgb background)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}
