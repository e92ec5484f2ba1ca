#include "PreviewSized.h"

#include "res/resource.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include "platform/gl/Wgl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include <GL/gl.h>

namespace {

QColor centreOf(const QImage &frame)
{
    return frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

} // namespace

class RefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void sliderStepIsDrawnBeforeTheHandlerReturns();
    void redrawOfAWindowRepaintsThePreviewInside_data();
    void redrawOfAWindowRepaintsThePreviewInside();
    void contextTakenElsewhereIsMadeCurrentAgain();
};

void RefreshTest::sliderStepIsDrawnBeforeTheHandlerReturns()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    CVeltoView *pView = sized.form.view();
    const QColor before = centreOf(sized.draw());
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);

    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
    // No event has run since: what shows now the handler itself drew.
    const QColor after = centreOf(PreviewFrame(sized.preview()));
    QVERIFY2(after.red() > before.red() + 50, qPrintable(before.name() + " " + after.name()));
    QCOMPARE(after.green(), before.green());
}

void RefreshTest::redrawOfAWindowRepaintsThePreviewInside_data()
{
    QTest::addColumn<bool>("frame");

    QTest::newRow("the frame") << true;
    QTest::newRow("the form view") << false;
}

void RefreshTest::redrawOfAWindowRepaintsThePreviewInside()
{
    QFETCH(bool, frame);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    CMainFrame *pFrame = sized.form.frame();
    QCOMPARE(PreviewFrame(sized.preview()).pixel(0, 0), qRgb(204, 204, 204));

    // Neither has WS_CLIPCHILDREN, so their repaint takes in the native preview.
    pFrame->m_nBackground = 2;
    CWnd *pWnd = frame ? static_cast<CWnd *>(pFrame) : sized.form.view();
    QVERIFY(pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
    QCOMPARE(PreviewFrame(sized.preview()).pixel(0, 0), qRgb(255, 255, 255));
}

void RefreshTest::contextTakenElsewhereIsMadeCurrentAgain()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    const HGLRC hRC = wglGetCurrentContext();
    QVERIFY(hRC);
    CVeltoView *pView = sized.form.view();
    const QColor before = centreOf(sized.draw());

    // Another context of the same thread takes it, as Qt's own or a second program's would.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext other;
    QVERIFY(other.create());
    QVERIFY(other.makeCurrent(&surface));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);

    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
    QCOMPARE(wglGetCurrentContext(), hRC);
    QVERIFY(QOpenGLContext::currentContext() != &other);
    // The frame is the preview's scene in its own context, not the other's red.
    const QImage after = PreviewFrame(sized.preview());
    QCOMPARE(after.pixel(0, 0), qRgb(204, 204, 204));
    QVERIFY(centreOf(after).red() > before.red() + 50);
}

VELTO_TEST_MAIN(RefreshTest)

#include "tst_refresh.moc"
