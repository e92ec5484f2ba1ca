/*
 * Takes a frame from the editor's live preview and a picture written by --render, and requires
 * them to have the same size and nearly the same pixels. Each row gives its settings twice, as
 * numbers put into the form's fields and as command-line options, and both have to describe the
 * same scene. The live frame is taken only after the preview is exposed and the fields are set.
 */
#include "tests/support/HeadlessRun.h"

#include "preview/PreviewWnd.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

// The picture drawn without a display against the editor's own preview under Xvfb: the
// default size is the preview's, and the same settings give the same frame.
class TestLivePreview : public QObject
{
    Q_OBJECT

private slots:
    void headlessEqualsLive_data();
    void headlessEqualsLive();
};

// Shapes are 0 sphere, 1 box, 2 surface; backgrounds are 0 black, 1 gray, 2 white. A setting
// without an option in its row relies on the command line's default: the first row passes none and
// so expects a smooth sphere on gray at angles 0,0.
void TestLivePreview::headlessEqualsLive_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("smooth");
    QTest::addColumn<int>("background");
    QTest::addColumn<float>("angleX");
    QTest::addColumn<float>("angleY");
    QTest::addColumn<QStringList>("options");

    QTest::newRow("start-up: smooth sphere on gray")
        << 0 << 1 << 1 << 0.0f << 0.0f << QStringList();
    // Flat shading on the sphere, where its facets differ from the smooth frame; a box's faces
    // look the same either way.
    QTest::newRow("flat sphere on white, turned")
        << 0 << 0 << 2 << 30.0f << -45.0f
        << QStringList{ QStringLiteral("--shape"),      QStringLiteral("sphere"),
                        QStringLiteral("--shading"),    QStringLiteral("flat"),
                        QStringLiteral("--background"), QStringLiteral("white"),
                        QStringLiteral("--angles"),     QStringLiteral("30,-45") };
    QTest::newRow("box on gray, turned")
        << 1 << 1 << 1 << 30.0f << -45.0f
        << QStringList{ QStringLiteral("--shape"), QStringLiteral("box"),
                        QStringLiteral("--angles"), QStringLiteral("30,-45") };
    QTest::newRow("surface on black, turned")
        << 2 << 1 << 0 << -20.5f << 110.0f
        << QStringList{ QStringLiteral("--shape"),      QStringLiteral("surface"),
                        QStringLiteral("--background"), QStringLiteral("black"),
                        QStringLiteral("--angles"),     QStringLiteral("-20.5,110") };
}

void TestLivePreview::headlessEqualsLive()
{
    QFETCH(int, shape);
    QFETCH(int, smooth);
    QFETCH(int, background);
    QFETCH(float, angleX);
    QFETCH(float, angleY);
    QFETCH(QStringList, options);

    FormFixture form;
    CPreviewWnd *pPreview = form.view()->m_pPreview;
    QVERIFY(pPreview);
    QVERIFY(WaitForPreviewExposed(pPreview));
    // These fields are written directly, so they must all be set before the frame is taken below.
    form.frame()->m_nShape = shape;
    form.frame()->m_bSmooth = smooth;
    form.frame()->m_nBackground = background;
    pPreview->m_fAngleX = angleX;
    pPreview->m_fAngleY = angleY;
    const QImage live = RedrawnPreviewFrame(pPreview).convertToFormat(QImage::Format_RGB888);
    QVERIFY(!live.isNull());

    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("emerald.png"));
    const HeadlessResult result
        = runHeadless(QStringList{ QStringLiteral("--render"), QStringLiteral("EMERALD"),
                                   QStringLiteral("-o"), strPath }
                      + options);
    QCOMPARE(result.nExitCode, 0);
    const QImage headless = readPicture(strPath);

    // No row passes --size, so this checks the default size too. It comes first because the count
    // of differing pixels means something only for pictures of equal size.
    QCOMPARE(headless.size(), live.size());
    const int nApart = PixelsApart(headless, live);
    // Up to one pixel in a hundred may differ. At 286x293, which is 83798 pixels, 837 still pass
    // and 838 fail.
    QVERIFY2(nApart * 100 <= live.width() * live.height(),
             qPrintable(QStringLiteral("%1 pixels of %2 differ")
                            .arg(nApart)
                            .arg(live.width() * live.height())));
}

VELTO_TEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
