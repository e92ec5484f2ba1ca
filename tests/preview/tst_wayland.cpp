#include "LiveChecks.h"

#include "tests/support/HeadlessRun.h"
#include "tests/support/Weston.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

// The editor in a Wayland session with no X server at all: a compositor of the test's own
// (weston, headless, drawing with GL), no platform chosen, and the compositor's own
// screenshots of what it shows. The checks of the live form run in this executable again,
// started as the compositor's client with kChildOption.

namespace {

constexpr char kLiveOption[] = "--wayland-live";
constexpr char kNoPreviewOption[] = "--wayland-no-preview";

// A start with nothing but the compositor: no X display, the desktop's session type.
QProcessEnvironment sessionEnvironment(const Weston &weston)
{
    QProcessEnvironment environment = weston.ClientEnvironment();
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    return environment;
}

// The window's form, 680 by 520, below a caption.
constexpr QSize kForm(680, 520);

enum class CaptionUse { Drag, DoubleClick, Minimise, Close };

// What is wrong with the caption band on top of window in shot: empty when it is a bar of
// one colour across the window, unlike the menu bar below it, with a mark in the close button.
QString captionFault(const QImage &shot, const QRect &window)
{
    const int nCaption = window.height() - kForm.height();
    if (window.width() != kForm.width() || nCaption < 16 || nCaption > 48)
        return QStringLiteral("the window is %1x%2").arg(window.width()).arg(window.height());
    QHash<QRgb, int> counts;
    for (int y = window.top(); y < window.top() + nCaption; ++y) {
        for (int x = window.left(); x <= window.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    const auto bar = std::max_element(counts.cbegin(), counts.cend());
    if (*bar < window.width() * nCaption * 3 / 4)
        return QStringLiteral("the caption is of no one colour");
    const QRgb below = shot.pixel(window.left() + 1, window.top() + nCaption + 1);
    if (below == bar.key())
        return QStringLiteral("the caption is the colour of the menu bar");
    const QPoint close(window.right() - nCaption / 2, window.top() + nCaption / 2);
    for (int d = -2; d <= 2; ++d) {
        if (shot.pixel(close + QPoint(d, d)) != bar.key())
            return QString();
    }
    return QStringLiteral("no mark in the close button");
}

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void liveForm_data();
    void liveForm();
    void noPreviewSaysSoAndTheFormAnswers();
    void editorShowsTheSphereAndASecondStartHandsOver_data();
    void editorShowsTheSphereAndASecondStartHandsOver();
    void captionWithoutOpenGL_data();
    void captionWithoutOpenGL();

private:
    QTemporaryDir m_dir;
};

void WaylandTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        QSKIP("weston is not installed");
    QVERIFY(m_dir.isValid());
}

void WaylandTest::liveForm_data()
{
    QTest::addColumn<int>("outputScale");
    QTest::addColumn<QString>("qtScale");
    QTest::newRow("output scale 1") << 1 << "";
    QTest::newRow("output scale 2") << 2 << "";
    // An empty qtScale adds no variable. This row sets QT_SCALE_FACTOR to 1.5 while the
    // compositor's output stays at 1, so the scaling is Qt's alone.
    QTest::newRow("Qt scale 1.5 on output scale 1") << 1 << "1.5";
}

void WaylandTest::liveForm()
{
    QFETCH(int, outputScale);
    QFETCH(QString, qtScale);
    Weston weston(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')),
                  outputScale, false);
    if (!weston.Start())
        QSKIP(qPrintable(QStringLiteral("weston cannot start here: ") + weston.Log().right(600)));
    QProcessEnvironment environment = sessionEnvironment(weston);
    if (!qtScale.isEmpty())
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), qtScale);
    const ChildRun run = runChild(kLiveOption, environment);
    QVERIFY2(run.nExitCode == 0, qPrintable(run.strOutput));
    // The drags of the checks held the pointer with no grab that the compositor turns down.
    QVERIFY2(!run.strOutput.contains(QLatin1String("grabbing the mouse")),
             qPrintable(run.strOutput));
}

void WaylandTest::noPreviewSaysSoAndTheFormAnswers()
{
    Weston weston(m_dir.filePath(QStringLiteral("no-gl")), 1, false);
    if (!weston.Start())
        QSKIP(qPrintable(QStringLiteral("weston cannot start here: ") + weston.Log().right(600)));
    // Mesa finds no driver: no context of any API can be made.
    QProcessEnvironment environment = sessionEnvironment(weston);
    environment.insert(QStringLiteral("LIBGL_DRIVERS_PATH"), QStringLiteral("/nonexistent"));
    const ChildRun run = runChild(kNoPreviewOption, environment);
    QVERIFY2(run.nExitCode == 0, qPrintable(run.strOutput));
    // Exactly one: a missing message fails, and so does one repeated at each repaint. Only
    // standard error is searched, not the child's test log on standard output.
    QCOMPARE(run.err.count("velto: the preview cannot draw: "), 1);
}

void WaylandTest::editorShowsTheSphereAndASecondStartHandsOver_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("output scale 1") << 1;
    QTest::newRow("output scale 2") << 2;
}

void WaylandTest::editorShowsTheSphereAndASecondStartHandsOver()
{
    QFETCH(int, scale);
    // Room for the whole window at scale 2.
    Weston weston(m_dir.filePath(QStringLiteral("hand-over-%1").arg(scale)), scale, false,
                  QSize(2048, 1536));
    if (!weston.Start())
        QSKIP(qPrintable(QStringLiteral("weston cannot start here: ") + weston.Log().right(600)));
    QProcessEnvironment environment = sessionEnvironment(weston);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    const QString strFile = m_dir.filePath(QStringLiteral("handed-%1.mat").arg(scale));
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(first.waitForStarted());
    // The socket is named after the compositor's, the platform the editor runs on.
    const QString strSocket
        = weston.RuntimeFolder() + QStringLiteral("/velto/shell-open-wayland-") + weston.Socket();
    QTRY_VERIFY2_WITH_TIMEOUT(
        QFile::exists(strSocket),
        qPrintable(QDir(weston.RuntimeFolder() + "/velto").entryList().join(' ')
                   + QString::fromLocal8Bit(first.readAll())),
        20000);

    // What the preview shows at start-up, drawn without a display at the output's device size,
    // is in the compositor's shot.
    const QString strExpected = m_dir.filePath(QStringLiteral("expected-%1.png").arg(scale));
    QCOMPARE(runHeadless({ QStringLiteral("--render"), QStringLiteral("emerald"),
                           QStringLiteral("-o"), strExpected })
                 .nExitCode,
             0);
    const QSize size = readPicture(strExpected).size() * scale;
    QCOMPARE(runHeadless({ QStringLiteral("--render"), QStringLiteral("emerald"),
                           QStringLiteral("-o"), strExpected, QStringLiteral("--size"),
                           QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) })
                 .nExitCode,
             0);
    const QImage expected = readPicture(strExpected).convertToFormat(QImage::Format_RGB32);
    QString strFault;
    QTRY_VERIFY2_WITH_TIMEOUT((strFault = ShotFault(weston.Shot(), expected, scale)).isEmpty(),
                              qPrintable(strFault), 20000);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(VELTO_EXECUTABLE), { strFile });
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAll(), QByteArray());
    QCOMPARE(first.state(), QProcess::Running);
    // The repaint of the handed document leaves nothing around the preview.
    QTRY_VERIFY2_WITH_TIMEOUT((strFault = ShotFault(weston.Shot(), expected, scale)).isEmpty(),
                              qPrintable(strFault), 20000);
    first.terminate();
    QVERIFY(first.waitForFinished(10000));
}

void WaylandTest::captionWithoutOpenGL_data()
{
    QTest::addColumn<CaptionUse>("use");
    QTest::newRow("a drag on the bar moves the window") << CaptionUse::Drag;
    QTest::newRow("a double click on the bar maximises") << CaptionUse::DoubleClick;
    QTest::newRow("minimise hides the window") << CaptionUse::Minimise;
    QTest::newRow("close ends the editor as the frame's close does") << CaptionUse::Close;
}

// weston leaves the frame to its clients, and Qt draws none without OpenGL: the caption is
// the editor's own, used with real pointer input (weston as a window of an X server).
void WaylandTest::captionWithoutOpenGL()
{
    QFETCH(CaptionUse, use);
    const XServer x;
    QVERIFY2(!x.display().isEmpty(), qPrintable(x.errorText()));
    Weston weston(m_dir.filePath(QStringLiteral("caption-%1").arg(static_cast<int>(use))), 1,
                  false);
    weston.UseX11Backend(x.display());
    if (!weston.Start())
        QSKIP(qPrintable(QStringLiteral("weston cannot start here: ") + weston.Log().right(600)));
    QProcessEnvironment environment = sessionEnvironment(weston);
    environment.insert(QStringLiteral("LIBGL_DRIVERS_PATH"), QStringLiteral("/nonexistent"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(editor.waitForStarted());

    QRect window;
    QString strFault;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&]() {
            const QImage shot = weston.Shot();
            window = WindowOnPlainDesktop(shot);
            strFault = captionFault(shot, window);
            return strFault.isEmpty();
        }(),
        qPrintable(strFault), 20000);
    const int nCaption = window.height() - kForm.height();
    const QPoint bar(window.left() + window.width() / 3, window.top() + nCaption / 2);
    const QPoint close(window.right() - nCaption / 2, bar.y());
    const QPoint minimise(close.x() - nCaption, bar.y());

    switch (use) {
    case CaptionUse::Drag: {
        // Towards the output's middle, so that the window stays on it.
        const QPoint by(window.center().x() < 512 ? 80 : -80, window.center().y() < 384 ? 60 : -60);
        QVERIFY(weston.Drag(bar, bar + by));
        QTRY_COMPARE_WITH_TIMEOUT(WindowOnPlainDesktop(weston.Shot()), window.translated(by),
                                  10000);
        break;
    }
    case CaptionUse::DoubleClick:
        QVERIFY(weston.Click(bar, 2));
        QTRY_COMPARE_WITH_TIMEOUT(WindowOnPlainDesktop(weston.Shot()), QRect(0, 0, 1024, 768),
                                  10000);
        break;
    case CaptionUse::Minimise:
        QVERIFY(weston.Click(minimise));
        QTRY_VERIFY_WITH_TIMEOUT(WindowOnPlainDesktop(weston.Shot()).isEmpty(), 10000);
        QCOMPARE(editor.state(), QProcess::Running);
        break;
    case CaptionUse::Close: {
        // The application's own end takes its hand-over socket away.
        const QString strSocket = weston.RuntimeFolder()
            + QStringLiteral("/velto/shell-open-wayland-") + weston.Socket();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(strSocket), 10000);
        QVERIFY(weston.Click(close));
        QVERIFY(editor.waitForFinished(10000));
        QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(editor.exitCode(), 0);
        QVERIFY(!QFile::exists(strSocket));
        return;
    }
    }
    editor.terminate();
    QVERIFY(editor.waitForFinished(10000));
}

int main(int argc, char **argv)
{
    const bool bLive = argc > 1 && qstrcmp(argv[1], kLiveOption) == 0;
    const bool bNoPreview = argc > 1 && qstrcmp(argv[1], kNoPreviewOption) == 0;
    if (bLive || bNoPreview) {
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        if (QGuiApplication::platformName() != QLatin1String("wayland")) {
            std::fprintf(stderr, "on %s, not on wayland\n",
                         qPrintable(QGuiApplication::platformName()));
            return 1;
        }
        const QStringList arguments{ QCoreApplication::applicationFilePath() };
        if (bNoPreview) {
            // weston leaves the frame to its clients, and Qt draws none without GL.
            NoPreviewChecks checks(true);
            return QTest::qExec(&checks, arguments);
        }
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QTemporaryDir shots;
        LiveChecks checks([&](FormFixture &, const QImage &expected) {
            // The compositor has the frame once it has answered what came before.
            QGuiApplication::sync();
            const QImage shot = WestonShot(environment, shots.path());
            QPoint origin;
            if (!FindPicture(shot, expected, origin))
                return QImage();
            return shot.copy(QRect(origin, expected.size()));
        });
        return QTest::qExec(&checks, arguments);
    }
    QCoreApplication application(argc, argv);
    WaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
