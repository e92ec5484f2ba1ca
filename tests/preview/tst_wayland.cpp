#include "tests/support/HeadlessRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

// The built editor in a Wayland session as a desktop starts it: a compositor of the test's
// own (weston, headless, drawing with GL, with XWayland), no platform chosen, and the
// compositor's own screenshot of what it shows.

namespace {

constexpr QRgb kGray = qRgb(204, 204, 204);

bool near(QRgb a, QRgb b, int nTolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= nTolerance
            && std::abs(qGreen(a) - qGreen(b)) <= nTolerance
            && std::abs(qBlue(a) - qBlue(b)) <= nTolerance;
}

// Where the preview's picture shows in shot: its top row is the background's gray, as wide as
// the picture, and every eighth pixel in both axes matches it.
bool findPicture(const QImage &shot, const QImage &picture, QPoint &rOrigin)
{
    for (int y = 0; y + picture.height() <= shot.height(); ++y) {
        int nRun = 0;
        for (int x = 0; x < shot.width(); ++x) {
            nRun = shot.pixel(x, y) == kGray ? nRun + 1 : 0;
            if (nRun < picture.width())
                continue;
            const QPoint origin(x + 1 - picture.width(), y);
            bool bSame = true;
            for (int py = 0; py < picture.height() && bSame; py += 8) {
                for (int px = 0; px < picture.width() && bSame; px += 8)
                    bSame = near(shot.pixel(origin + QPoint(px, py)), picture.pixel(px, py), 3);
            }
            if (bSame) {
                rOrigin = origin;
                return true;
            }
        }
    }
    return false;
}

class Weston
{
public:
    explicit Weston(const QString &strFolder)
        : m_strRuntime(strFolder + QStringLiteral("/runtime"))
        , m_strLog(strFolder + QStringLiteral("/weston.log"))
        , m_strSocket(QStringLiteral("velto-test-%1").arg(QCoreApplication::applicationPid()))
    {
        QDir().mkpath(m_strRuntime);
        QFile::setPermissions(m_strRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("weston"),
                        { QStringLiteral("--backend=headless-backend.so"),
                          QStringLiteral("--use-gl"), QStringLiteral("--debug"),
                          QStringLiteral("--xwayland"), QStringLiteral("--idle-time=0"),
                          QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                          QStringLiteral("--socket=") + m_strSocket,
                          QStringLiteral("--log=") + m_strLog });
        m_process.waitForStarted(10000);
    }
    ~Weston()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // What it wrote to its log and, where it stopped before it had one, to its output.
    QString log()
    {
        QFile file(m_strLog);
        const QString strLog =
                file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
        return strLog + QString::fromLocal8Bit(m_process.readAll()) + m_process.errorString();
    }
    // The X display XWayland serves, once the compositor has said it listens; else empty.
    QString xDisplay()
    {
        const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        return listening.match(log()).captured(1);
    }
    // The compositor's clients: its socket and runtime folder.
    void addClientEnvironment(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_strSocket);
    }

private:
    QString m_strRuntime;
    QString m_strLog;
    QString m_strSocket;
    QProcess m_process;
};

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

private slots:
    void previewShowsTheSphere();
};

void WaylandTest::previewShowsTheSphere()
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        QSKIP("weston is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // What the preview shows at start-up, drawn without a display.
    const QString strExpected = dir.filePath(QStringLiteral("expected.png"));
    const QStringList render = { QStringLiteral("--render"), QStringLiteral("emerald"),
                                 QStringLiteral("-o"), strExpected };
    QCOMPARE(runHeadless(render).nExitCode, 0);
    const QImage expected = QImage(strExpected).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!expected.isNull());

    Weston weston(dir.path());
    const bool bSettled = QTest::qWaitFor(
            [&]() { return !weston.running() || !weston.xDisplay().isEmpty(); }, 20000);
    Q_UNUSED(bSettled);
    if (!weston.running())
        QSKIP(qPrintable(QStringLiteral("weston cannot start here: ") + weston.log().right(600)));
    const QString strDisplay = weston.xDisplay();
    QVERIFY2(!strDisplay.isEmpty(), qPrintable(weston.log().right(2000)));

    // The session as a Wayland desktop gives it; the user chooses no platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    weston.addClientEnvironment(environment);
    environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QProcess velto;
    velto.setProcessEnvironment(environment);
    velto.setProcessChannelMode(QProcess::MergedChannels);
    velto.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(velto.waitForStarted());

    const QString strShots = dir.filePath(QStringLiteral("shots"));
    QDir().mkpath(strShots);
    QImage shot;
    QPoint origin;
    const auto shown = [&]() {
        QProcess screenshooter;
        screenshooter.setProcessEnvironment(environment);
        screenshooter.setWorkingDirectory(strShots);
        screenshooter.start(QStringLiteral("weston-screenshooter"), QStringList());
        if (!screenshooter.waitForFinished(10000) || screenshooter.exitCode() != 0)
            return false;
        QDir shots(strShots);
        const QStringList files = shots.entryList({ QStringLiteral("*.png") }, QDir::Files);
        if (files.isEmpty())
            return false;
        shot = QImage(shots.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
        for (const QString &strFile : files)
            shots.remove(strFile);
        return findPicture(shot, expected, origin);
    };
    const bool bShown = QTest::qWaitFor(shown, 30000);
    if (!bShown && !shot.isNull())
        shot.save(QDir::temp().filePath(QStringLiteral("velto-wayland-shot.png")));
    QVERIFY2(bShown, qPrintable(QStringLiteral("no preview in the compositor's screenshot "
                                               "(kept as velto-wayland-shot.png in the temporary "
                                               "folder); velto said: ")
                                + QString::fromLocal8Bit(velto.readAll())));
    // The sphere's lit colour, in the middle of the preview.
    const QPoint centre(expected.width() / 2, expected.height() / 2);
    QVERIFY(qGreen(expected.pixel(centre)) > 2 * qRed(expected.pixel(centre)));
    QVERIFY(near(shot.pixel(origin + centre), expected.pixel(centre), 3));

    velto.terminate();
    QVERIFY(velto.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(WaylandTest)

#include "tst_wayland.moc"
