/*
 * Runs a private desktop session, starts the editor in it and compares screenshots of the monitor
 * with pictures rendered headless. Mutter holds the session: Start() must succeed before
 * SetScale(), Click(), Shot() or StartEditor() can work, since these depend on its folders,
 * sockets and copied script. Its destructor ends the session's processes, while each editor
 * belongs to the test that started it and is ended by a scope guard. MutterTest::shotIsRight()
 * joins the two sides, taking shots until one matches or the time is up.
 */
#include "tests/support/ExpectedPreview.h"
#include "tests/support/NobodyCopy.h"
#include "tests/support/SanitizerPassOn.h"
#include "tests/support/TempFolders.h"
#include "tests/support/Weston.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <memory>

// The editor as GNOME's compositor shows it: mutter headless with a virtual monitor, on a
// session bus of its own with PipeWire, and the frame a screencast of the monitor gives
// (mutter's ScreenCast, GStreamer's pipewiresrc), which takes each window with its alpha.
// Where the test runs as root, the session runs as nobody. Each check compares every pixel of
// the preview with what --render draws at the monitor's device size, and the band around it
// with the form's own colour.

namespace {

// Serves as both the user and the group id.
constexpr uid_t kNobody = 65534;

bool asRoot() { return geteuid() == 0; }

// Changing the owner needs root; without root the session runs as the test's own user, who owns
// the file already, and just the mode is set. True means that each step needed has worked.
bool giveToSessionUser(const QString &strPath, mode_t nMode)
{
    const QByteArray path = QFile::encodeName(strPath);
    return (!asRoot() || chown(path.constData(), kNobody, kNobody) == 0)
        && chmod(path.constData(), nMode) == 0;
}

class Mutter
{
public:
    Mutter()
        : m_folder(otherUserTemp(QStringLiteral("mutter")))
    {
    }
    // Each process gets 10 seconds to end on request and is killed after that. The last wait
    // collects a killed process and returns at once for one that has already ended.
    ~Mutter()
    {
        // The compositor first, its clients' bus last.
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            QProcess &process = *it;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
            process.waitForFinished(10000);
        }
    }

    QString Runtime() const { return m_folder.filePath(QStringLiteral("runtime")); }
    QString Folder() const { return m_folder.path(); }

    // Built from nothing and not from the test's own environment, so that a desktop session the
    // test is run from cannot leak in: bus, display and runtime folder all point into the
    // temporary folder.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + Runtime() + QStringLiteral("/bus"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return environment;
    }

    // Must be called before start(). StartEditor() replaces the environment set here but keeps the
    // working directory and the change of user.
    void Prepare(QProcess &rProcess) const
    {
        rProcess.setProcessEnvironment(Environment());
        rProcess.setWorkingDirectory(m_folder.path());
        if (asRoot()) {
            // Runs in the child between fork and exec. The order matters: after setuid the process
            // has no right left to change its groups. _exit ends the child without running the
            // exit handlers it inherited from the test, and the program is not started as root.
            rProcess.setChildProcessModifier([]() {
                if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                    _exit(125);
            });
        }
    }

    // The returned reference stays good while more processes are added, because a std::list does
    // not move its elements; Start() relies on this for mutter.
    QProcess &Launch(const QString &strProgram, const QStringList &arguments)
    {
        QProcess &process = m_processes.emplace_back();
        process.setProcessChannelMode(QProcess::MergedChannels);
        Prepare(process);
        process.start(strProgram, arguments);
        process.waitForStarted(10000);
        return process;
    }

    // Builds the session in the order its parts need each other: folders, script, bus, PipeWire
    // and its session manager, then the compositor. A false result lets the tests skip with the
    // log.
    bool Start()
    {
        if (!m_folder.isValid() || !giveToSessionUser(m_folder.path(), 0755))
            return false;
        // The test creates the folders, perhaps as root, so each is handed to the session user.
        // Mode 0700 keeps them to that user, as the XDG rules require of a runtime folder.
        for (const char *pszFolder : { "runtime", "home", "data" }) {
            const QString strFolder = m_folder.filePath(QString::fromLatin1(pszFolder));
            if (!QDir().mkdir(strFolder) || !giveToSessionUser(strFolder, 0700))
                return false;
        }
        // A copy in the session's folder can be read and run by the session user, even where the
        // source tree is closed to that user.
        m_strShooter = m_folder.filePath(QStringLiteral("mutter_shot.py"));
        if (!QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/tests/support/mutter_shot.py"),
                         m_strShooter)
            || !giveToSessionUser(m_strShooter, 0755))
            return false;
        // With --nofork the daemon stays the process started here, so the destructor can end it.
        Launch(QStringLiteral("dbus-daemon"),
               { QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--address=unix:path=") + Runtime() + QStringLiteral("/bus") });
        // The socket file is the sign that the bus is up; the programs started next look for it at
        // this address.
        if (!QTest::qWaitFor([&]() { return QFile::exists(Runtime() + QStringLiteral("/bus")); },
                             10000))
            return false;
        Launch(QStringLiteral("pipewire"), {});
        Launch(QStringLiteral("wireplumber"), {});
        // Room for the window at scale 2 as well.
        QProcess &mutter = Launch(QStringLiteral("mutter"),
                                  { QStringLiteral("--headless"), QStringLiteral("--wayland"),
                                    QStringLiteral("--no-x11"), QStringLiteral("--virtual-monitor"),
                                    QStringLiteral("2560x2048") });
        // The wait also ends when mutter exits, so a failed start is known at once and not after
        // 20 seconds. The state is then checked again to tell the two endings apart.
        return QTest::qWaitFor(
                   [&]() {
                       return mutter.state() == QProcess::NotRunning
                           || QFile::exists(Runtime() + QStringLiteral("/wayland-0"));
                   },
                   20000)
            && mutter.state() == QProcess::Running;
    }

    // Reading empties the buffers: a second call gives just what was written since. Output comes
    // process by process in the order of their start, not by time.
    QString Log()
    {
        QString strLog;
        for (QProcess &process : m_processes)
            strLog += QString::fromLocal8Bit(process.readAll());
        return strLog;
    }

    // True takes all three: finished in time, not crashed, exit code 0. On failure the program's
    // merged output goes to the test log. A process still running after the timeout is killed when
    // the local QProcess is destroyed.
    bool Run(const QString &strProgram, const QStringList &arguments, int nTimeoutMs = 60000)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        Prepare(process);
        process.start(strProgram, arguments);
        const bool bDone = process.waitForFinished(nTimeoutMs)
            && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!bDone)
            qWarning("%s: %s", qPrintable(strProgram), process.readAll().constData());
        return bDone;
    }

    bool SetScale(int nScale)
    {
        return Run(m_strShooter, { QStringLiteral("scale"), QString::number(nScale) });
    }

    // A left click at point of the monitor's frame, as Shot() takes it.
    bool Click(const QPoint &point)
    {
        return Run(
            m_strShooter,
            { QStringLiteral("click"), QString::number(point.x()), QString::number(point.y()) });
    }

    // Null when the script fails. ARGB32 keeps the alpha that shotIsRight() counts. The file is
    // removed either way, so a later failure cannot leave an older picture to be taken for a new
    // one.
    QImage Shot()
    {
        const QString strShot = Runtime() + QStringLiteral("/shot.png");
        QImage shot;
        if (Run(m_strShooter, { QStringLiteral("shot"), strShot }))
            shot = QImage(strShot).convertToFormat(QImage::Format_ARGB32);
        QFile::remove(strShot);
        return shot;
    }

    bool StartEditor(QProcess &rProcess, const QStringList &arguments)
    {
        // The copy is made on first use and shared by later starts in the same session, so a
        // second start runs the same program file as the first.
        if (!m_pCopy)
            m_pCopy = std::make_unique<NobodyCopy>(QStringLiteral(VELTO_EXECUTABLE));
        if (m_pCopy->path().isEmpty())
            return false;
        rProcess.setProcessChannelMode(QProcess::MergedChannels);
        Prepare(rProcess);
        // Set after Prepare(), whose environment it replaces with the same one plus the
        // sanitizer's settings.
        QProcessEnvironment environment = Environment();
        passSanitizerOn(environment, m_folder.path());
        rProcess.setProcessEnvironment(environment);
        rProcess.start(m_pCopy->path(), arguments);
        return rProcess.waitForStarted(10000);
    }

private:
    // Declared first and so destroyed last: the copy and the process objects are gone before the
    // folder is deleted.
    QTemporaryDir m_folder;
    QString m_strShooter;
    std::list<QProcess> m_processes;
    std::unique_ptr<NobodyCopy> m_pCopy;
};

// Ends an editor that a test started, however the test ends.
auto endedWithTheTest(QProcess &rEditor)
{
    // Holds a reference, so the editor must be declared before the guard. In the tests the guard
    // goes first, then the editor's QProcess, then Mutter: the editor ends while its compositor
    // still runs, also when a QVERIFY returns early.
    return qScopeGuard([&rEditor]() {
        if (rEditor.state() == QProcess::NotRunning)
            return;
        rEditor.terminate();
        if (!rEditor.waitForFinished(10000))
            rEditor.kill();
        rEditor.waitForFinished(10000);
    });
}

} // namespace

class MutterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void previewAsMutterShowsIt_data();
    void previewAsMutterShowsIt();
    void monitorScaleChangedWhileRunning_data();
    void monitorScaleChangedWhileRunning();

private:
    bool shotIsRight(Mutter &mutter, int nScale, const QStringList &material = {});

    QTemporaryDir m_dir;
};

// Looks for the tools before any session is started; one that is missing skips the whole test and
// does not fail it.
void MutterTest::initTestCase()
{
    for (const char *pszTool :
         { "mutter", "dbus-daemon", "pipewire", "wireplumber", "gst-launch-1.0" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(pszTool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(pszTool)));
    }
    QVERIFY(m_dir.isValid());
}

// The optional material holds the options that make the headless picture show the same material as
// the editor; left empty, the picture is of the material the editor starts with.
bool MutterTest::shotIsRight(Mutter &mutter, int nScale, const QStringList &material)
{
    const QImage expected = ExpectedPreviewAt(nScale, m_dir.path(), material);
    if (expected.isNull())
        return false;
    QString strFault;
    QImage shot;
    // The compositor shows a frame in its own time; what it shows last counts. The cast keeps
    // each window's alpha, which a recording or a remote screen would blend by.
    const auto fault = [&]() {
        // Assigned to the outer variable, so that after a timeout the last faulty frame is there
        // to be kept.
        shot = mutter.Shot();
        // Colours are compared without alpha, which is counted apart from the original shot below.
        const QImage colours = shot.convertToFormat(QImage::Format_RGB32);
        const QString strWrong = ShotFault(colours, expected, nScale);
        QPoint origin;
        if (!strWrong.isEmpty() || !FindPicture(colours, expected, origin))
            return strWrong;
        int nTranslucent = 0;
        for (int y = 0; y < expected.height(); ++y) {
            // The comparison adds 1 for a pixel whose alpha is below 255, even 254, and 0 for an
            // opaque one. The origin shifts from the picture's coordinates to the monitor's.
            for (int x = 0; x < expected.width(); ++x)
                nTranslucent += qAlpha(shot.pixel(origin.x() + x, origin.y() + y)) != 255;
        }
        return nTranslucent == 0
            ? QString()
            : QStringLiteral("%1 pixels of the preview are not opaque").arg(nTranslucent);
    };
    if (!QTest::qWaitFor([&]() { return (strFault = fault()).isEmpty(); }, 60000)) {
        KeepFaultyShot(shot, "mutter", nScale, strFault);
        return false;
    }
    return true;
}

void MutterTest::previewAsMutterShowsIt_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("monitor scale 1") << 1;
    QTest::newRow("monitor scale 2") << 2;
}

void MutterTest::previewAsMutterShowsIt()
{
    QFETCH(int, scale);
    Mutter mutter;
    if (!mutter.Start())
        QSKIP(qPrintable(QStringLiteral("mutter cannot start here: ") + mutter.Log().right(600)));
    // The row for scale 1 uses the monitor as mutter starts it.
    if (scale != 1)
        QVERIFY(mutter.SetScale(scale));
    QProcess editor;
    const auto stopEditor = endedWithTheTest(editor);
    QVERIFY(mutter.StartEditor(editor, {}));
    QVERIFY2(shotIsRight(mutter, scale), qPrintable(QString::fromLocal8Bit(editor.readAll())));

    // A document handed over by a second start repaints the preview.
    const QString strFile = mutter.Folder() + QStringLiteral("/handed.mat");
    QFile file(strFile);
    // The file is left empty, and the check after the second start expects the same default
    // picture as before.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(giveToSessionUser(strFile, 0644));
    QProcess second;
    QVERIFY(mutter.StartEditor(second, { strFile }));
    // The second start has to end by itself, silently and with code 0, while the first editor goes
    // on running.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.readAll(), QByteArray());
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(shotIsRight(mutter, scale));
    QCOMPARE(editor.state(), QProcess::Running);
}

void MutterTest::monitorScaleChangedWhileRunning_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("changedTo");
    QTest::newRow("monitor scale 1 to 2 and back") << 1 << 2;
    QTest::newRow("monitor scale 2 to 1 and back") << 2 << 1;
}

// The monitor's scale changed under the running editor, then changed back: each time the
// preview shows at once at the new device size, opaque, pixel for pixel and inside its own
// place, and a slider step, a click of mutter's own pointer, draws at that size.
void MutterTest::monitorScaleChangedWhileRunning()
{
    QFETCH(int, scale);
    QFETCH(int, changedTo);
    Mutter mutter;
    if (!mutter.Start())
        QSKIP(qPrintable(QStringLiteral("mutter cannot start here: ") + mutter.Log().right(600)));
    if (scale != 1)
        QVERIFY(mutter.SetScale(scale));
    QProcess editor;
    const auto stopEditor = endedWithTheTest(editor);
    QVERIFY(mutter.StartEditor(editor, {}));
    QVERIFY(shotIsRight(mutter, scale));

    // Position and material live outside the loop because the slider keeps its place when the
    // scale changes. For the row 1 to 2, the first pass ends at scale 2 with the slider 10
    // further, the second at scale 1 with it 20 further.
    int nPosition = kEmeraldDiffuseRedPosition;
    QStringList material;
    for (const int nScale : { changedTo, scale }) {
        QVERIFY(mutter.SetScale(nScale));
        QVERIFY2(shotIsRight(mutter, nScale, material),
                 qPrintable(QStringLiteral("the change to scale %1").arg(nScale)));

        const QImage still = ExpectedPreviewAt(nScale, m_dir.path(), material);
        QPoint origin;
        // The preview's place is looked up anew in each pass, as the scale moves it in the
        // monitor's pixels. The click's point is worked out from that rectangle, in the same
        // pixels Click() takes.
        QVERIFY(FindPicture(mutter.Shot().convertToFormat(QImage::Format_RGB32), still, origin));
        QVERIFY(mutter.Click(DiffuseRedPageUp(QRect(origin, still.size()))));
        // One page step of the slider is 10 positions; the expected picture is then rendered from
        // the new position.
        nPosition += 10;
        material = EmeraldWithDiffuseRedAt(nPosition, m_dir.path());
        QVERIFY2(shotIsRight(mutter, nScale, material),
                 qPrintable(QStringLiteral("the slider step at %1").arg(nScale)));
    }
    const QByteArray output = editor.readAll();
    QCOMPARE(output, QByteArray());
    QCOMPARE(editor.state(), QProcess::Running);
}

// The test itself opens no window and needs no display; just the editor it starts connects to the
// compositor.
QTEST_GUILESS_MAIN(MutterTest)

#include "tst_mutter.moc"
