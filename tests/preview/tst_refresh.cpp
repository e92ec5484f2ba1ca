#include "PreviewSized.h"

#include "res/resource.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QTest>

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

VELTO_TEST_MAIN(RefreshTest)

#include "tst_refresh.moc"
