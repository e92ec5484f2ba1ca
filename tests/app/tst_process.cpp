#include "ChildWait.h"
#include "TempFolders.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>

#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// A sanitizer build on a loaded machine takes seconds to show its window; the wait is not
// retried, and a child that dies ends it at once.
constexpr int kStartMs = 20000;

// Runs a tool of the X server's and gives what it printed; empty when it failed.
QString run(const QString &strProgram, const QStringList &arguments)
{
    QProcess process;
    process.start(strProgram, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The editor's own data and runtime folders, so that it reaches no other editor.
QProcessEnvironment editorEnvironment(const QTemporaryDir &home)
{
    QDir(home.path()).mkpath(QStringLiteral("data"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    return environment;
}

// The X windows of process nPid that are on the screen and whose xwininfo text holds
// strMark, with that text.
QMap<QString, QString> shownWindows(qint64 nPid, const QString &strMark)
{
    QMap<QString, QString> shown;
    const QString strIds
        = run(QStringLiteral("xdotool"),
              { QStringLiteral("search"), QStringLiteral("--pid"), QString::number(nPid),
                QStringLiteral("--name"), QStringLiteral("") });
    for (const QString &strId : strIds.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString strWindow = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), strId });
        if (strWindow.contains(QStringLiteral("Map State: IsViewable"))
            && strWindow.contains(strMark))
            shown.insert(strId, strWindow);
    }
    return shown;
}

// Waits until the started editor shows its main window, filling shown; empty, or why not.
QString waitForMainWindow(QProcess &velto, QMap<QString, QString> &shown)
{
    return waitWhileRunning(
        velto,
        [&]() {
            shown = shownWindows(velto.processId(), QStringLiteral("\"Untitled - velto\""));
            return !shown.isEmpty();
        },
        kStartMs);
}

// Asks the window to close as a window manager's close box does: WM_DELETE_WINDOW.
bool sendDeleteWindow(const QString &strId)
{
    Display *pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(strId.toULong());
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status nSent = XSendEvent(pDisplay, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(pDisplay);
    return nSent != 0;
}

} // namespace

// The built editor as a person starts it: its own process, its window found on the screen by
// the window system's tools.
class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowIsUntitledAt680By520();
    void closingWithTheDisplayMenuOpenEndsNormally();
    void fromOpensAWindowOfItsOwn();
    void fromRefusedBeforeAnyWindow();
    void firstFrameReport_data();
    void firstFrameReport();
};

// An editor already runs on the display; velto --from FILE still opens its own window with
// the file's material, instead of handing the material to that editor and ending.
void TestProcess::fromOpensAWindowOfItsOwn()
{
    QTemporaryDir home(runtimeTemp(QStringLiteral("process-home")));
    QVERIFY(home.isValid());
    const QString strMaterial = home.filePath(QStringLiteral("gold.mtl"));
    QFile file(strMaterial);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("newmtl Gold\nKa 0.24725 0.1995 0.0745\nKd 0.75164 0.60648 0.22648\n"
               "Ks 0.628281 0.555802 0.366065\nNs 51.2\n");
    file.close();
    QProcess first;
    first.setProcessEnvironment(editorEnvironment(home));
    first.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QMap<QString, QString> shown;
    QString strWhy = waitForMainWindow(first, shown);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));

    QProcess second;
    second.setProcessEnvironment(editorEnvironment(home));
    second.start(QStringLiteral(VELTO_EXECUTABLE), { QStringLiteral("--from"), strMaterial });
    strWhy = waitForMainWindow(second, shown);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    QCOMPARE(shown.size(), 1);

    for (QProcess *pVelto : { &first, &second }) {
        pVelto->terminate();
        QVERIFY(pVelto->waitForFinished(10000));
    }
}

// A file that is no material is refused as the display-less requests refuse it: one line,
// status 2, and no editor at all.
void TestProcess::fromRefusedBeforeAnyWindow()
{
    QTemporaryDir home(runtimeTemp(QStringLiteral("process-home")));
    QVERIFY(home.isValid());
    const QString strMaterial = home.filePath(QStringLiteral("notes.txt"));
    QFile file(strMaterial);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Dear diary,\nthe emerald looked green.\n");
    file.close();
    QProcess velto;
    velto.setProcessEnvironment(editorEnvironment(home));
    velto.start(QStringLiteral(VELTO_EXECUTABLE), { QStringLiteral("--from"), strMaterial });
    QVERIFY(velto.waitForFinished(kStartMs));
    QCOMPARE(velto.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velto.exitCode(), 2);
    QCOMPARE(velto.readAllStandardOutput(), QByteArray());
    const QByteArray err = velto.readAllStandardError();
    QVERIFY2(err.startsWith("velto: " + QFile::encodeName(strMaterial) + ":1: ")
                 && err.count('\n') == 1,
             err.constData());
}

void TestProcess::mainWindowIsUntitledAt680By520()
{
    QTemporaryDir home(runtimeTemp(QStringLiteral("process-home")));
    QVERIFY(home.isValid());
    QProcess velto;
    velto.setProcessEnvironment(editorEnvironment(home));
    velto.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(velto.waitForStarted());

    // Qt keeps helper windows of the same name that are never mapped: the one shown counts.
    QMap<QString, QString> shown;
    const QString strWhy = waitForMainWindow(velto, shown);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    QCOMPARE(shown.size(), 1);
    const QString strInfo = shown.first();
    const QRegularExpression width(QStringLiteral("Width: (\\d+)"));
    const QRegularExpression height(QStringLiteral("Height: (\\d+)"));
    QCOMPARE(width.match(strInfo).captured(1), QStringLiteral("680"));
    QCOMPARE(height.match(strInfo).captured(1), QStringLiteral("520"));

    velto.terminate();
    QVERIFY(velto.waitForFinished(10000));
}

// The display menu runs its loop inside the preview's own mouse handler; the close must not
// take the preview's window away under that handler.
void TestProcess::closingWithTheDisplayMenuOpenEndsNormally()
{
    QTemporaryDir home(runtimeTemp(QStringLiteral("process-home")));
    QVERIFY(home.isValid());
    QProcess velto;
    velto.setProcessEnvironment(editorEnvironment(home));
    velto.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(velto.waitForStarted());
    QMap<QString, QString> shown;
    const QString strWhy = waitForMainWindow(velto, shown);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    const QString strFrame = shown.firstKey();
    const QRegularExpression corner(QStringLiteral("Absolute upper-left X:\\s+(\\d+).*"
                                                   "Absolute upper-left Y:\\s+(\\d+)"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch where = corner.match(shown.first());
    QVERIFY(where.hasMatch());
    // Well inside the preview, which fills the form's top left corner.
    const int x = where.captured(1).toInt() + 120;
    const int y = where.captured(2).toInt() + 140;
    QVERIFY(QTest::qWaitFor(
        [&]() {
            return QProcess::execute(QStringLiteral("xdotool"),
                                     { QStringLiteral("mousemove"), QString::number(x),
                                       QString::number(y), QStringLiteral("click"),
                                       QStringLiteral("3") })
                == 0
                && QTest::qWaitFor(
                       [&]() {
                           return !shownWindows(velto.processId(),
                                                QStringLiteral("Override Redirect State: yes"))
                                       .isEmpty();
                       },
                       2000);
        },
        10000));

    QVERIFY(sendDeleteWindow(strFrame));
    QVERIFY(velto.waitForFinished(20000));
    QCOMPARE(velto.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velto.exitCode(), 0);
}

void TestProcess::firstFrameReport_data()
{
    // %1 is the descriptor of the pipe the test reads, %2 the same past the range of an int.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("reported");
    QTest::newRow("the pipe's descriptor") << QStringLiteral("%1") << true;
    QTest::newRow("trailing letters") << QStringLiteral("%1x") << false;
    QTest::newRow("past the range of an int") << QStringLiteral("%2") << false;
    QTest::newRow("no open descriptor") << QStringLiteral("1000") << false;
}

// A start-up benchmark hears of the first frame through VELTO_FIRST_FRAME_FD: one line of the
// monotonic clock and the CPU time, then the end of the pipe while the editor runs on. A value
// that names no descriptor exactly is ignored, and the editor starts as ever.
void TestProcess::firstFrameReport()
{
    QFETCH(QString, value);
    QFETCH(bool, reported);
    QTemporaryDir home(runtimeTemp(QStringLiteral("process-home")));
    QVERIFY(home.isValid());
    int fds[2];
    QCOMPARE(::pipe2(fds, O_CLOEXEC), 0);
    // Only the editor gets the writing end, so the pipe ends when the editor closes it.
    QCOMPARE(::fcntl(fds[1], F_SETFD, 0), 0);
    QProcessEnvironment environment = editorEnvironment(home);
    environment.insert(
        QStringLiteral("VELTO_FIRST_FRAME_FD"),
        QString(value)
            .replace(QStringLiteral("%1"), QString::number(fds[1]))
            .replace(QStringLiteral("%2"), QString::number((qint64(1) << 32) + fds[1])));
    timespec started{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    QProcess velto;
    velto.setProcessEnvironment(environment);
    velto.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    ::close(fds[1]);
    QVERIFY(velto.waitForStarted());
    // What the pipe brings within nTimeoutMs, and whether it ended meanwhile.
    bool bEnded = false;
    const auto readAll = [&fds, &bEnded](int nTimeoutMs) {
        QByteArray bytes;
        pollfd entry{ fds[0], POLLIN, 0 };
        char buffer[128];
        while (!bEnded && ::poll(&entry, 1, nTimeoutMs) == 1) {
            const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
            bEnded = n <= 0;
            bytes.append(buffer, n > 0 ? n : 0);
        }
        return bytes;
    };
    if (reported) {
        const QByteArray line = readAll(kStartMs);
        QVERIFY(bEnded);
        QCOMPARE(velto.state(), QProcess::Running);
        const QList<QByteArray> words = line.chopped(line.endsWith('\n') ? 1 : 0).split(' ');
        QVERIFY2(line.endsWith('\n') && line.count('\n') == 1 && words.size() == 2,
                 line.constData());
        bool bShownOk = false;
        bool bCpuOk = false;
        const qlonglong nShown = words.at(0).toLongLong(&bShownOk);
        const qlonglong nCpu = words.at(1).toLongLong(&bCpuOk);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        QVERIFY(bShownOk && bCpuOk);
        QVERIFY(nShown > qlonglong(started.tv_sec) * 1000000000LL + started.tv_nsec);
        QVERIFY(nShown < qlonglong(now.tv_sec) * 1000000000LL + now.tv_nsec);
        QVERIFY(nCpu > 0);
    }
    // Ended by its window's close box, so that it ends as a person ends it.
    QMap<QString, QString> shown;
    QString strWhy = waitForMainWindow(velto, shown);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    if (!reported) {
        // Written once the first frame is on the screen, after the report would have gone.
        const QString strEntry = home.filePath(QStringLiteral("data/applications/velto.desktop"));
        strWhy = waitWhileRunning(
            velto, [&strEntry]() { return QFile::exists(strEntry); }, kStartMs);
        QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    }
    QVERIFY(sendDeleteWindow(shown.firstKey()));
    QVERIFY(velto.waitForFinished(20000));
    QCOMPARE(velto.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velto.exitCode(), 0);
    if (!reported) {
        QCOMPARE(readAll(0), QByteArray());
        QVERIFY(bEnded);
    }
    ::close(fds[0]);
}

QTEST_GUILESS_MAIN(TestProcess)

#include "tst_process.moc"
