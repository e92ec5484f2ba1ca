/*
 * Reads a preview's pixels back from the screen and measures the pictures so obtained.
 * RedrawnPreviewFrame repeats a round of sync, repaint and PreviewFrame until one passes in which
 * ShowEvents counted no exposure or resize of the top-level window and the picture has the
 * preview's size. The grab is of the whole top-level window, from which the child window's
 * rectangle is then cut.
 */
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
    // Qt drops the filter when this object is destroyed, so the counting ends with the object.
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
    QWindow *pTopLevel = pWindow ? pWindow->window()->windowHandle() : nullptr;
    // pTopLevel can be non-null only when pWindow is, so pWindow needs no test of its own before
    // isVisible().
    if (!pTopLevel || !pTopLevel->isExposed() || !pWindow->isVisible())
        return QImage();
    QScreen *pScreen = pTopLevel->screen() ? pTopLevel->screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return QImage();
    // The top-level window's own pixels on the server, what the last frame put there, cut
    // where the preview draws.
    const QImage window = pScreen->grabWindow(pTopLevel->winId()).toImage();
    const QRect area = pWindow->DeviceRect();
    // QImage::copy would fill the part outside the grabbed picture with blank pixels, so a preview
    // that sticks out gives a null image instead.
    if (!window.rect().contains(area))
        return QImage();
    QImage frame = window.copy(area).convertToFormat(QImage::Format_RGB32);
    frame.setDevicePixelRatio(1.0);
    return frame;
}

bool WaitForPreviewExposed(const CWnd *pPreview)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    return pWindow && QTest::qWaitForWindowExposed(pWindow->window())
        && QTest::qWaitFor([pWindow]() { return pWindow->isVisible(); });
}

QImage RedrawnPreviewFrame(CWnd *pPreview, int nTimeoutMs)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromWnd(pPreview);
    QWindow *pTopLevel = pWindow ? pWindow->window()->windowHandle() : nullptr;
    if (!pTopLevel)
        return QImage();
    const ShowEvents events(pTopLevel);
    const QDeadlineTimer deadline(nTimeoutMs);
    do {
        // What the server has sent so far is handled now, its repaints included.
        QGuiApplication::sync();
        // Taken after the sync, so events that were already on their way do not spoil this round;
        // one handled from here on does.
        const int nEventsBefore = events.m_nCount;
        pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // The round trip returns once the server has taken the frame.
        QGuiApplication::sync();
        const QImage frame = PreviewFrame(pPreview);
        // Handles what arrived during the grab, so that the count compared next includes it.
        QGuiApplication::sync();
        if (!frame.isNull() && frame.size() == pWindow->DeviceSize()
            && events.m_nCount == nEventsBefore)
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
            // Uniting with the null rectangle gives the pixel's own, so the first hit sets extent.
            // Hits at (2,3) and (5,4) make it 4 wide and 2 high at (2,3).
            if (image.pixel(x, y) != background)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

int PixelsApart(const QImage &left, const QImage &right)
{
    int nApart = 0;
    // left sets the bounds, so right must be at least as large.
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb a = left.pixel(x, y);
            const QRgb b = right.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2
                || qAbs(qBlue(a) - qBlue(b)) > 2)
                ++nApart;
        }
    }
    return nApart;
}
