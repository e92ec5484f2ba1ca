#include "PreviewSized.h"

#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QSet>
#include <QTest>

#include <GL/gl.h>

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGray = qRgb(204, 204, 204);
constexpr QRgb kWhite = qRgb(255, 255, 255);

void setDisplay(CMainFrame *pFrame, int nShape, BOOL bSmooth, int nBackground)
{
    pFrame->m_nShape = nShape;
    pFrame->m_bSmooth = bSmooth;
    pFrame->m_nBackground = nBackground;
}

float depthAt(int x, int y)
{
    // The depth buffer keeps the last frame's values after the swap.
    GLfloat fDepth = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    return fDepth;
}

} // namespace

class SceneTest : public QObject
{
    Q_OBJECT

private slots:
    void sphereFillsTwoThirdsOfEachAxis();
    void backgroundColours_data();
    void backgroundColours();
    void boxCornerSitsInTheCentre();
    void boxFaceTowardsTheViewer_data();
    void boxFaceTowardsTheViewer();
    void flatShowsFacetsSmoothShowsGradient();
    void materialReachesGl_data();
    void materialReachesGl();
    void surfaceCoversItsControlPointsArea();
    void defaultSceneOfThePlainWindow();
    void shinyHighlightSitsUpAndRightOfTheCentre();
};

void SceneTest::sphereFillsTwoThirdsOfEachAxis()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    const QImage frame = sized.draw();
    const QRect extent = ExtentOf(frame, kGray);
    // The volume is -1.5..1.5 on both axes, the sphere's radius 1: stretched to the window.
    QVERIFY2(qAbs(extent.width() - 200) <= 2, qPrintable(QString::number(extent.width())));
    QVERIFY2(qAbs(extent.height() - 100) <= 2, qPrintable(QString::number(extent.height())));
    QVERIFY(qAbs(extent.center().x() - 150) <= 1);
    QVERIFY(qAbs(extent.center().y() - 75) <= 1);
}

void SceneTest::backgroundColours_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("background");
    QTest::addColumn<QRgb>("colour");

    QTest::newRow("black") << 0 << 0 << kBlack;
    QTest::newRow("gray") << 0 << 1 << kGray;
    QTest::newRow("white") << 0 << 2 << kWhite;
    QTest::newRow("background 3 is black") << 0 << 3 << kBlack;
    QTest::newRow("background -1 is black") << 0 << -1 << kBlack;
    QTest::newRow("shape 3 is the sphere") << 3 << 3 << kBlack;
    QTest::newRow("shape -1 is the sphere") << -1 << 2 << kWhite;
}

void SceneTest::backgroundColours()
{
    QFETCH(int, shape);
    QFETCH(int, background);
    QFETCH(QRgb, colour);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    setDisplay(sized.form.frame(), shape, TRUE, background);
    const QImage frame = sized.draw();
    QCOMPARE(frame.pixel(0, 0), colour);
    QCOMPARE(frame.pixel(299, 149), colour);
    GLfloat clear[4] = { -1, -1, -1, -1 };
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    QCOMPARE(clear[3], 0.0f);
    // Whatever the value, an unknown shape draws the sphere.
    const QRect extent = ExtentOf(frame, colour);
    QVERIFY2(qAbs(extent.width() - 200) <= 2, qPrintable(QString::number(extent.width())));
    QVERIFY2(qAbs(extent.height() - 100) <= 2, qPrintable(QString::number(extent.height())));
}

void SceneTest::boxCornerSitsInTheCentre()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    setDisplay(sized.form.frame(), 1, TRUE, 0);
    const QRect extent = ExtentOf(sized.draw(), kBlack);
    // One unit is 100 pixels across and 50 up; the box reaches up and right from the centre.
    QVERIFY2(qAbs(extent.left() - 150) <= 1, qPrintable(QString::number(extent.left())));
    QVERIFY2(qAbs(extent.bottom() + 1 - 75) <= 1, qPrintable(QString::number(extent.bottom())));
    QVERIFY2(qAbs(extent.width() - 100) <= 2, qPrintable(QString::number(extent.width())));
    QVERIFY2(qAbs(extent.height() - 50) <= 2, qPrintable(QString::number(extent.height())));
}

void SceneTest::boxFaceTowardsTheViewer_data()
{
    QTest::addColumn<float>("angleY");
    QTest::addColumn<float>("distance");

    // The eye looks down -z from the origin; the box's corner is 5 away.
    QTest::newRow("angles 0: the z = 1 face, 4 away") << 0.0f << 4.0f;
    QTest::newRow("Y 90: the x = 0 face, 5 away") << 90.0f << 5.0f;
}

void SceneTest::boxFaceTowardsTheViewer()
{
    QFETCH(float, angleY);
    QFETCH(float, distance);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    setDisplay(sized.form.frame(), 1, TRUE, 0);
    sized.preview()->m_fAngleY = angleY;
    const QImage frame = sized.draw();
    // Both faces turn their outward normal to the viewer and look alike; their depth differs.
    QVERIFY(frame.pixel(200, 50) != kBlack);
    QVERIFY(frame.pixel(100, 100) == kBlack);
    const float fDepth = depthAt(200, 150 - 1 - 50);
    QVERIFY2(qAbs(fDepth * 100.0f - distance) < 0.01f, qPrintable(QString::number(fDepth)));
}

void SceneTest::flatShowsFacetsSmoothShowsGradient()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    const auto coloursAcross = [&sized](BOOL bSmooth) {
        setDisplay(sized.form.frame(), 0, bSmooth, 1);
        const QImage frame = sized.draw();
        QSet<QRgb> colours;
        for (int x = 60; x < 240; ++x)
            colours.insert(frame.pixel(x, 70));
        return static_cast<int>(colours.size());
    };
    const int nFlat = coloursAcross(FALSE);
    const int nSmooth = coloursAcross(TRUE);
    // The row crosses 10 of the 20 slices, and a stack edge or two.
    QVERIFY2(nFlat <= 24, qPrintable(QString::number(nFlat)));
    QVERIFY2(nSmooth >= 60, qPrintable(QString::number(nSmooth)));
}

void SceneTest::materialReachesGl_data()
{
    QTest::addColumn<float>("shine");

    QTest::newRow("shininess 0") << 0.0f;
    QTest::newRow("shininess 128") << 128.0f;
}

void SceneTest::materialReachesGl()
{
    QFETCH(float, shine);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    CVeltoView *pView = sized.form.view();
    pView->m_fAmbR = 0.1f;
    pView->m_fAmbG = 0.2f;
    pView->m_fAmbB = 0.3f;
    pView->m_fDiffR = 0.4f;
    pView->m_fDiffG = 0.5f;
    pView->m_fDiffB = 0.6f;
    pView->m_fSpecR = 0.7f;
    pView->m_fSpecG = 0.8f;
    pView->m_fSpecB = 0.9f;
    pView->m_fShine = shine;
    sized.draw();

    const struct
    {
        GLenum nName;
        QList<float> expected;
    } colours[] = {
        { GL_AMBIENT, { 0.1f, 0.2f, 0.3f, 1.0f } },
        { GL_DIFFUSE, { 0.4f, 0.5f, 0.6f, 1.0f } },
        { GL_SPECULAR, { 0.7f, 0.8f, 0.9f, 1.0f } },
    };
    for (GLenum nFace : { GLenum(GL_FRONT), GLenum(GL_BACK) }) {
        for (const auto &colour : colours) {
            GLfloat values[4] = { -1, -1, -1, -1 };
            glGetMaterialfv(nFace, colour.nName, values);
            QCOMPARE(QList<float>(values, values + 4), colour.expected);
        }
        GLfloat fShine = -1.0f;
        glGetMaterialfv(nFace, GL_SHININESS, &fShine);
        QCOMPARE(fShine, shine);
    }
}

void SceneTest::surfaceCoversItsControlPointsArea()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    setDisplay(sized.form.frame(), 2, TRUE, 2);
    const QImage frame = sized.draw();
    // The control points span -1.5..1.5 in x and y, the whole volume: no background is left
    // but perhaps the outermost pixels.
    const QRect inner = frame.rect().adjusted(1, 1, -1, -1);
    int nBackground = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x)
            nBackground += frame.pixel(x, y) == kWhite ? 1 : 0;
    }
    QCOMPARE(nBackground, 0);
}

void SceneTest::defaultSceneOfThePlainWindow()
{
    // The base window's own scene: a yellow sphere seen from 4 away on the x axis through a
    // 70-degree perspective, on light gray.
    FormFixture form;
    COGLWindow window(form.view());
    window.SetupPixelFormat();
    window.InitGL();
    QVERIFY(window.m_hRC);
    window.SetWindowPos(&CWnd::wndTop, 0, 0, 200, 200, 0);
    window.ShowWindow(SW_SHOW);
    QVERIFY(WaitForPreviewExposed(&window));
    QImage frame;
    QVERIFY(QTest::qWaitFor([&]() {
        window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        frame = PreviewFrame(&window);
        return frame.size() == QSize(200, 200);
    }));
    QCOMPARE(frame.pixel(0, 0), kGray);
    const QColor centre = frame.pixelColor(100, 100);
    QVERIFY2(centre.red() > centre.blue() + 40 && centre.green() > centre.blue() + 40,
             qPrintable(centre.name()));
    // tan(asin(1/4)) / tan(35 degrees) of the half width: about 74 pixels across.
    const QRect extent = ExtentOf(frame, kGray);
    QVERIFY2(qAbs(extent.width() - 74) <= 4, qPrintable(QString::number(extent.width())));
    QVERIFY2(qAbs(extent.height() - 74) <= 4, qPrintable(QString::number(extent.height())));
    QVERIFY(qAbs(extent.center().x() - 100) <= 1 && qAbs(extent.center().y() - 100) <= 1);
}

// The light comes from (20, 30, 10), far away: on the start-up material, shiny EMERALD, the
// highlight lies right of the sphere's centre and further up than right.
void SceneTest::shinyHighlightSitsUpAndRightOfTheCentre()
{
    const PreviewSized sized(200, 200);
    QVERIFY(sized.ready());
    const QImage frame = sized.draw();
    // The gray background is brighter than any of the green sphere but its highlight.
    const auto brightness = [&frame](int x, int y) {
        const QRgb rgb = frame.pixel(x, y);
        return rgb == kGray ? 0 : qRed(rgb) + qGreen(rgb) + qBlue(rgb);
    };
    int nBrightest = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            nBrightest = qMax(nBrightest, brightness(x, y));
    }
    // The middle of the brightest spot, in pixels right of and above the centre.
    QPointF spot;
    int nCount = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (brightness(x, y) >= nBrightest - 6) {
                spot += QPointF(x - 99.5, 99.5 - y);
                ++nCount;
            }
        }
    }
    spot /= nCount;
    const QString strSpot = QStringLiteral("highlight at %1, %2").arg(spot.x()).arg(spot.y());
    QVERIFY2(spot.x() > 5.0 && spot.y() > spot.x() && spot.y() < 67.0, qPrintable(strSpot));
}

VELTO_TEST_MAIN(SceneTest)

#include "tst_scene.moc"
