#include "LiveChecks.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/WndTimer_p.h"
#include "platform/core/Rect.h"
#include "preview/PreviewWnd.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PreviewFrame.h"
#include "XServer.h"

#include <QApplication>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The scale factor is fixed when the application starts, so each scale runs the editor's
// form in a process of its own: this executable again, with kChildOption, on an X server
// large enough for the window at twice its size.

namespace {

constexpr char kChildOption[] = "--scaled-preview";
constexpr char kNoPreviewOption[] = "--no-preview";
constexpr QRgb kGray = qRgb(204, 204, 204);

// Real pointer input through the X server, in its own (device) pixels relative to the
// preview's corner in its top-level window.
bool xdotool(const AfxChildWindow *pWindow, const QStringList &actions)
{
    QStringList arguments;
    const QString strWindow = QString::number(pWindow->window()->winId());
    const QPoint offset = pWindow->DeviceRect().topLeft();
    for (const QString &strAction : actions) {
        const QStringList words = strAction.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("move"))
            arguments << QStringLiteral("mousemove") << QStringLiteral("--window") << strWindow
                      << QString::number(words.at(1).toInt() + offset.x())
                      << QString::number(words.at(2).toInt() + offset.y());
        else
            arguments << QStringLiteral("mouse") + words.first() << QStringLiteral("1");
    }
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

// What the child checks, at the scale factor its environment gives.
class ScaledPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sphereFillsTwoThirdsOfTheDevicePixels();
    void dragAcrossTheWidthTurns60Degrees();
    void deadZoneIsOneLogicalPixel();

private:
    std::unique_ptr<FormFixture> m_pForm;
    CPreviewWnd *m_pPreview = nullptr;
    AfxChildWindow *m_pWindow = nullptr;
    double m_dScale = 1.0;
    QSize m_logical;
};

void ScaledPreview::init()
{
    m_dScale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    m_pForm = std::make_unique<FormFixture>();
    m_pPreview = m_pForm->view()->m_pPreview;
    QVERIFY(m_pPreview);
    QVERIFY(WaitForPreviewExposed(m_pPreview));
    m_pWindow = AfxChildWindow::FromWnd(m_pPreview);
    QCOMPARE(m_pWindow->devicePixelRatio(), m_dScale);
    CRect rect;
    m_pPreview->GetClientRect(&rect);
    m_logical = QSize(rect.Width(), rect.Height());
    // The form's own size for the preview, whatever the scale.
    QCOMPARE(m_logical, QSize(286, 293));
}

void ScaledPreview::cleanup()
{
    // A check that failed mid-drag leaves the button held on the server for the next one.
    if (m_pWindow)
        xdotool(m_pWindow, { QStringLiteral("up") });
    m_pForm.reset();
    m_pWindow = nullptr;
}

void ScaledPreview::sphereFillsTwoThirdsOfTheDevicePixels()
{
    const QSize device = m_pWindow->DeviceSize();
    // Each edge rounded to its nearest device pixel: within one of the logical size scaled.
    QVERIFY(qAbs(device.width() - m_logical.width() * m_dScale) <= 1.0);
    QVERIFY(qAbs(device.height() - m_logical.height() * m_dScale) <= 1.0);
    QImage frame;
    // The window system takes the form's layout in its own time; the frame must be of it.
    QVERIFY(QTest::qWaitFor([&]() {
        m_pPreview->RedrawWindow();
        frame = PreviewFrame(m_pPreview);
        return frame.size() == device;
    }));
    const QRect extent = ExtentOf(frame, kGray);
    const QString strExtent = QStringLiteral("sphere %1 x %2 at %3, %4 in %5 x %6")
                                  .arg(extent.width())
                                  .arg(extent.height())
                                  .arg(extent.center().x())
                                  .arg(extent.center().y())
                                  .arg(device.width())
                                  .arg(device.height());
    QVERIFY2(std::abs(extent.width() - device.width() * 2 / 3) <= 2, qPrintable(strExtent));
    QVERIFY2(std::abs(extent.height() - device.height() * 2 / 3) <= 2, qPrintable(strExtent));
    QVERIFY2(std::abs(extent.center().x() - device.width() / 2) <= 2, qPrintable(strExtent));
    QVERIFY2(std::abs(extent.center().y() - device.height() / 2) <= 2, qPrintable(strExtent));
}

void ScaledPreview::dragAcrossTheWidthTurns60Degrees()
{
    // The pointer moves in device pixels: at a ratio that is no whole number of halves a
    // logical pixel's edges fall between them (the live checks drag through Qt's events).
    if (std::fmod(m_dScale * 2.0, 1.0) != 0.0)
        QSKIP("no device pixel on each logical one's edge");
    const int nWidth = qRound(m_logical.width() * m_dScale);
    const QString strY = QString::number(qRound(100 * m_dScale));
    QVERIFY(xdotool(m_pWindow,
                    { QStringLiteral("move 0 ") + strY, QStringLiteral("down"),
                      QStringLiteral("move %1 ").arg(nWidth) + strY }));
    QTRY_VERIFY(m_pPreview->m_bMoved);
    QCOMPARE(m_pPreview->m_fAngleY, 60.0f);
    QCOMPARE(m_pPreview->m_fAngleX, 0.0f);
    // A last device pixel is inside the dead zone, so the release leaves the object still.
    QVERIFY(xdotool(m_pWindow, { QStringLiteral("move %1 ").arg(nWidth + 1) + strY }));
    QTRY_VERIFY(!m_pPreview->m_bMoved);
    QVERIFY(xdotool(m_pWindow, { QStringLiteral("up") }));
    QTRY_VERIFY(!AfxTimerRunning(m_pPreview, CPreviewWnd::kSpinTimer)
                && m_pPreview->m_fSpinY == 0.0f);
    QCOMPARE(m_pPreview->m_fAngleY, 60.0f);
}

void ScaledPreview::deadZoneIsOneLogicalPixel()
{
    // The pointer moves in device pixels: at a ratio that is no whole number of halves a
    // logical pixel's edges fall between them (the live checks drag through Qt's events).
    if (std::fmod(m_dScale * 2.0, 1.0) != 0.0)
        QSKIP("no device pixel on each logical one's edge");
    // Starts on a device pixel that is a whole logical one at 1, 1.5 and 2.
    const int x = 60;
    const QString strY = QString::number(qRound(100 * m_dScale));
    const int nTwoLogical = qRound(2 * m_dScale);
    const int nOneLogical = static_cast<int>(m_dScale);
    QVERIFY(xdotool(m_pWindow,
                    { QStringLiteral("move %1 ").arg(x) + strY, QStringLiteral("down"),
                      QStringLiteral("move %1 ").arg(x + nTwoLogical) + strY }));
    QTRY_VERIFY(m_pPreview->m_bMoved);
    const float fStep = m_pPreview->m_fAngleY;
    QVERIFY2(qFuzzyCompare(fStep, 2.0f / static_cast<float>(m_logical.width()) * 60.0f),
             qPrintable(QString::number(fStep)));
    const int nInside = x + nTwoLogical + nOneLogical;
    QVERIFY(xdotool(m_pWindow, { QStringLiteral("move %1 ").arg(nInside) + strY }));
    QTRY_VERIFY(!m_pPreview->m_bMoved);
    QCOMPARE(m_pPreview->m_fAngleY, fStep);
    QVERIFY(xdotool(m_pWindow, { QStringLiteral("up") }));
    QTRY_VERIFY(m_pPreview->m_fSpinY == 0.0f);
}

class ScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewAtScale_data();
    void previewAtScale();
    void noPreviewSaysSoAndTheFormAnswers();
    void picturesWithoutADisplayIgnoreTheScale_data();
    void picturesWithoutADisplayIgnoreTheScale();

private:
    std::unique_ptr<XServer> m_pServer;
};

void ScaleTest::initTestCase()
{
    // The editor's window at twice its size does not fit the suite's usual screen.
    m_pServer = std::make_unique<XServer>(QStringLiteral("2048x1536x24"));
    QVERIFY2(!m_pServer->display().isEmpty(), qPrintable(m_pServer->errorText()));
}

void ScaleTest::previewAtScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::newRow("scale 1") << QStringLiteral("1");
    QTest::newRow("scale 1.25") << QStringLiteral("1.25");
    QTest::newRow("scale 1.5") << QStringLiteral("1.5");
    QTest::newRow("scale 2") << QStringLiteral("2");
}

namespace {

QProcessEnvironment serverEnvironment(const XServer &server)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *pszName : { "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                                 "QT_SCALE_FACTOR_ROUNDING_POLICY", "WAYLAND_DISPLAY",
                                 "QT_QPA_PLATFORM", "QT_SCALE_FACTOR" })
        environment.remove(QString::fromLatin1(pszName));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    return environment;
}

} // namespace

void ScaleTest::previewAtScale()
{
    QFETCH(QString, scale);
    QProcessEnvironment environment = serverEnvironment(*m_pServer);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    const ChildRun run = runChild(kChildOption, environment);
    QVERIFY2(run.nExitCode == 0, qPrintable(run.strOutput));
}

void ScaleTest::noPreviewSaysSoAndTheFormAnswers()
{
    // Mesa finds no driver: no context of any API can be made.
    QProcessEnvironment environment = serverEnvironment(*m_pServer);
    environment.insert(QStringLiteral("LIBGL_DRIVERS_PATH"), QStringLiteral("/nonexistent"));
    const ChildRun run = runChild(kNoPreviewOption, environment);
    QVERIFY2(run.nExitCode == 0, qPrintable(run.strOutput));
    QCOMPARE(run.err.count("velto: the preview cannot draw: "), 1);
}

void ScaleTest::picturesWithoutADisplayIgnoreTheScale_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("scale");
    QTest::newRow("render at 2") << QStringLiteral("--render emerald -o") << QStringLiteral("2");
    QTest::newRow("render at 1.5")
        << QStringLiteral("--render emerald -o") << QStringLiteral("1.5");
    QTest::newRow("sheet at 2") << QStringLiteral("--sheet") << QStringLiteral("2");
}

void ScaleTest::picturesWithoutADisplayIgnoreTheScale()
{
    QFETCH(QString, request);
    QFETCH(QString, scale);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList arguments = request.split(QLatin1Char(' '));
    const QString strPlain = dir.filePath(QStringLiteral("plain.png"));
    const QString strScaled = dir.filePath(QStringLiteral("scaled.png"));
    QCOMPARE(runHeadless(arguments + QStringList{ strPlain }).nExitCode, 0);
    QProcessEnvironment scaled;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    QCOMPARE(runHeadless(arguments + QStringList{ strScaled }, scaled).nExitCode, 0);
    const QImage plain = readPicture(strPlain);
    QVERIFY(!plain.isNull());
    QCOMPARE(readPicture(strScaled), plain);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildOption) == 0) {
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ScaledPreview test;
        // Qt Test would not know the child's own option.
        const QStringList arguments{ QCoreApplication::applicationFilePath() };
        LiveChecks live([](FormFixture &form, const QImage &) {
            return RedrawnPreviewFrame(form.view()->m_pPreview);
        });
        return QTest::qExec(&test, arguments) | QTest::qExec(&live, arguments);
    }
    if (argc > 1 && qstrcmp(argv[1], kNoPreviewOption) == 0) {
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        NoPreviewChecks test(false);
        return QTest::qExec(&test, QStringList{ QCoreApplication::applicationFilePath() });
    }
    QCoreApplication application(argc, argv);
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale.moc"
