#include "tests/support/PreviewFrame.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/Wnd.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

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
