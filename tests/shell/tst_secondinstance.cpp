/*
 * Runs the velto executable as separate processes against two X servers and checks from outside
 * which process ends up showing which file. The cases start their editors through one helper,
 * which gives them the case's runtime folder and keeps the processes for cleanup(), and then ask
 * xdotool for a window with a given process id and title. The X servers last for the whole run,
 * while the runtime folder and the files are made anew for each case, so no socket passes from one
 * case to the next. A case waits for the first editor's window before it starts a second process,
 * because the title shows that the editor is up and what it has open.
 */
#include "TempFolders.h"
#include "XServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The real executable, started as the desktop starts it, on X servers of the test's own: a
// second `velto FILE` hands the file to the editor that runs on the same display, and only
// there; a data folder that cannot be written costs nothing but the registration.
class TestSecondInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handsOverOnlyOnTheSameDisplay();
    void idleConnectionsDoNotShutTheServer();
    void startsWithUnwritableDataDir();
    void everyStartRegisters();

private:
    struct Start
    {
        QStringList arguments;
        QString strDisplay;
        QString strWorkingDir;
        rlim_t nFileLimit = 0; // 0: as inherited
    };
    // The reference stays good while more editors are started: the vector holds pointers, and only
    // those move when it grows. It ends with cleanup().
    QProcess &startVelto(const Start &start, const QString &strDataHome);
    // Whether process pid shows a window on strDisplay whose name matches strNamePattern (a
    // regular expression).
    bool hasWindow(const QString &strDisplay, qint64 nPid, const QString &strNamePattern) const;
    // mid(1) drops the colon, so display ":5" gives velto/shell-open-x11-5. This fits plain names
    // only, without a host before the colon or a screen number after it.
    QString socketPath(const QString &strDisplay) const
    {
        return m_pRuntime->filePath(QStringLiteral("velto/shell-open-x11-") + strDisplay.mid(1));
    }
    // Gives the full path of the new file, or an empty string when it could not be opened or
    // written whole.
    QString makeFile(const QString &strName, const QByteArray &content = QByteArray()) const;

    QString m_strXdotool;
    std::unique_ptr<XServer> m_pDisplayA;
    std::unique_ptr<XServer> m_pDisplayB;
    std::unique_ptr<QTemporaryDir> m_pRuntime;
    std::unique_ptr<QTemporaryDir> m_pFiles;
    // What the current case has started, whether it still runs or has ended by itself.
    std::vector<std::unique_ptr<QProcess>> m_editors;
};

// A failure here keeps the cases from running at all, so they can rely on both displays and on
// m_strXdotool being set.
void TestSecondInstance::initTestCase()
{
    m_strXdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!m_strXdotool.isEmpty(), "xdotool is not installed");
    m_pDisplayA = std::make_unique<XServer>();
    QVERIFY2(!m_pDisplayA->display().isEmpty(), qPrintable(m_pDisplayA->errorText()));
    m_pDisplayB = std::make_unique<XServer>();
    QVERIFY2(!m_pDisplayB->display().isEmpty(), qPrintable(m_pDisplayB->errorText()));
}

void TestSecondInstance::init()
{
    // The socket is made below this folder, and its whole path has to fit the 108 bytes that Linux
    // leaves for it in a socket address.
    m_pRuntime
        = std::make_unique<QTemporaryDir>(runtimeTemp(QStringLiteral("secondinstance-runtime")));
    m_pFiles = std::make_unique<QTemporaryDir>();
}

void TestSecondInstance::cleanup()
{
    // Runs after a failed case too, so an editor left behind by an early return from QVERIFY is
    // ended as well. The wait comes before the folders are removed, so that no editor still works
    // in them.
    for (const std::unique_ptr<QProcess> &pEditor : m_editors) {
        pEditor->kill();
        pEditor->waitForFinished(10000);
    }
    m_editors.clear();
    m_pRuntime.reset();
    m_pFiles.reset();
}

QProcess &TestSecondInstance::startVelto(const Start &start, const QString &strDataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // One user with two displays: the same runtime folder for every editor.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_pRuntime->path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), strDataHome);
    environment.insert(QStringLiteral("DISPLAY"), start.strDisplay);
    // An inherited platform choice, or a Wayland session around the test, could otherwise take the
    // editor away from the X server on which xdotool looks for it.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    auto pProcess = std::make_unique<QProcess>();
    pProcess->setProcessEnvironment(environment);
    // What the editors print appears in the test's own output, where it can explain a failure.
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!start.strWorkingDir.isEmpty())
        pProcess->setWorkingDirectory(start.strWorkingDir);
    if (start.nFileLimit > 0) {
        const rlim_t nLimit = start.nFileLimit;
        // Runs in the child between fork and exec, so the test keeps its own limit. The number is
        // captured by value, and the lambda therefore does not depend on how long start lives.
        pProcess->setChildProcessModifier([nLimit] {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            // The soft limit alone changes. The hard one is written back as it was read, which
            // needs no privilege.
            limit.rlim_cur = nLimit;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    }
    // Returns before the program is known to run, hence the waitForStarted() in the cases that go
    // on to use the process id.
    pProcess->start(QStringLiteral(VELTO_EXECUTABLE), start.arguments);
    m_editors.push_back(std::move(pProcess));
    return *m_editors.back();
}

bool TestSecondInstance::hasWindow(const QString &strDisplay, qint64 nPid,
                                   const QString &strNamePattern) const
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for xdotool alone. The test's own DISPLAY stays as it was.
    environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    search.setProcessEnvironment(environment);
    // With --all a window must match both the process id and the name. Without it either match
    // would do, and another editor's window could pass for this one.
    search.start(m_strXdotool,
                 { QStringLiteral("search"), QStringLiteral("--all"),
                   QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(nPid),
                   QStringLiteral("--name"), strNamePattern });
    // A search that times out or fails counts as no window, like one that finds nothing. A caller
    // that waits for a window to appear has to repeat the call.
    return search.waitForFinished(10000) && search.exitCode() == 0
        && !search.readAllStandardOutput().isEmpty();
}

QString TestSecondInstance::makeFile(const QString &strName, const QByteArray &content) const
{
    QFile file(m_pFiles->filePath(strName));
    // write() returns -1 on an error, which equals no size, while empty content writes 0 bytes and
    // passes.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

void TestSecondInstance::handsOverOnlyOnTheSameDisplay()
{
    const QString strA = m_pDisplayA->display();
    const QString strB = m_pDisplayB->display();
    // Both names hold a space, so a path cut at a space on its way to an editor would not give the
    // expected title.
    const QString strFile = makeFile(QStringLiteral("on b.mat"));
    const QString strSecond = makeFile(QStringLiteral("shiny gold.mat"), "kept as it is");
    QVERIFY(!strFile.isEmpty() && !strSecond.isEmpty());
    const QString strDataHome = m_pFiles->filePath(QStringLiteral("share"));

    QProcess &onA = startVelto({ {}, strA, {} }, strDataHome);
    QVERIFY(onA.waitForStarted(10000));
    // Started without a file, the editor shows "Untitled". The pattern is anchored at both ends,
    // so a title that merely contains the words does not match.
    QTRY_VERIFY_WITH_TIMEOUT(hasWindow(strA, onA.processId(), QStringLiteral("^Untitled - velto$")),
                             10000);
    QVERIFY(QFileInfo(socketPath(strA)).exists());

    // Another display of the same user: a new editor there, the one on A untouched.
    QProcess &onB = startVelto({ { strFile }, strB, {} }, strDataHome);
    QVERIFY(onB.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(
        hasWindow(strB, onB.processId(), QStringLiteral("^on b\\.mat - velto$")), 10000);
    QCOMPARE(onB.state(), QProcess::Running);
    QVERIFY(hasWindow(strA, onA.processId(), QStringLiteral("^Untitled - velto$")));
    QVERIFY(QFileInfo(socketPath(strB)).exists());

    // The same display: handed over, from another folder with a relative name, as a terminal
    // user would give it.
    QProcess &second
        = startVelto({ { QStringLiteral("shiny gold.mat") }, strA, m_pFiles->path() }, strDataHome);
    // That it ends is the first sign of a hand-over: a start that opened the file itself would
    // stay up with its window, as the one on B does.
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The same process that showed "Untitled" must now show the file, which proves where it went.
    QTRY_VERIFY_WITH_TIMEOUT(
        hasWindow(strA, onA.processId(), QStringLiteral("^shiny gold\\.mat - velto$")), 10000);
    QVERIFY(hasWindow(strB, onB.processId(), QStringLiteral("^on b\\.mat - velto$")));
    QCOMPARE(onA.state(), QProcess::Running);
    // Being handed over and opened must leave the file's bytes as they were.
    QFile file(strSecond);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept as it is"));
}

void TestSecondInstance::idleConnectionsDoNotShutTheServer()
{
    const QString strA = m_pDisplayA->display();
    const QString strDataHome = m_pFiles->filePath(QStringLiteral("share"));
    // Few descriptors, so that a few hundred idle connections would use them all up.
    QProcess &editor = startVelto({ {}, strA, {}, 256 }, strDataHome);
    QVERIFY(editor.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(
        hasWindow(strA, editor.processId(), QStringLiteral("^Untitled - velto$")), 10000);

    const QByteArray path = QFile::encodeName(socketPath(strA));
    std::vector<int> idle;
    // Bounded in time too: a loaded machine may accept slowly.
    const QDeadlineTimer flood(10000);
    // 600 is more than twice the editor's 256 descriptors, so a server that kept each connection
    // would run out well before the end.
    for (int i = 0; i < 600 && !flood.hasExpired(); ++i) {
        const int nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(nSocket >= 0);
        // connect() blocks while the listener's backlog is full. The send timeout ends that wait
        // after a second with an error, and the loop closes the socket and goes on.
        const timeval timeout{ 1, 0 };
        ::setsockopt(nSocket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        if (::connect(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
            idle.push_back(nSocket);
        else
            ::close(nSocket);
    }
    const QString strFile = makeFile(QStringLiteral("after the flood.mat"));
    QProcess &second = startVelto({ { strFile }, strA, {} }, strDataHome);
    // The result is kept and judged only after the idle sockets are closed, since a failing check
    // returns at once and would leave them open.
    const bool bEnded = second.waitForFinished(15000);
    for (int nSocket : idle)
        ::close(nSocket);
    QVERIFY2(bEnded, "the second start did not hand its file over");
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        hasWindow(strA, editor.processId(), QStringLiteral("^after the flood\\.mat - velto$")),
        10000);
    QCOMPARE(editor.state(), QProcess::Running);
}

void TestSecondInstance::startsWithUnwritableDataDir()
{
    const QString strA = m_pDisplayA->display();
    // A regular file stands where the data folder's parent should be, so "plain/share" cannot be
    // created by anyone, root included. Taking away permissions would not stop root.
    const QString strPlain = makeFile(QStringLiteral("plain"));
    QVERIFY(!strPlain.isEmpty());
    QProcess &editor = startVelto({ {}, strA, {} }, strPlain + QStringLiteral("/share"));
    QVERIFY(editor.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(
        hasWindow(strA, editor.processId(), QStringLiteral("^Untitled - velto$")), 10000);
    QCOMPARE(editor.state(), QProcess::Running);
    // The shell-open socket does not depend on the data folder.
    QVERIFY(QFileInfo(socketPath(strA)).exists());
}

void TestSecondInstance::everyStartRegisters()
{
    const QString strA = m_pDisplayA->display();
    // Each start gets a data folder of its own, so an entry in the second one can only come from
    // the second start.
    const QString strFirstHome = m_pFiles->filePath(QStringLiteral("first"));
    const QString strSecondHome = m_pFiles->filePath(QStringLiteral("second"));
    const QString strEntry = QStringLiteral("/applications/velto.desktop");
    // The files are written once the window is up, while the editor runs.
    QProcess &editor = startVelto({ {}, strA, {} }, strFirstHome);
    QVERIFY(editor.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(
        hasWindow(strA, editor.processId(), QStringLiteral("^Untitled - velto$")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(strFirstHome + strEntry), 10000);
    QCOMPARE(editor.state(), QProcess::Running);
    // A start that hands its file over shows no window of its own, and registers all the same.
    const QString strFile = makeFile(QStringLiteral("handed over.mat"));
    QProcess &second = startVelto({ { strFile }, strA, {} }, strSecondHome);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    // Checked once, without a wait: the process has ended, so what it writes must be there by now.
    QVERIFY(QFileInfo::exists(strSecondHome + strEntry));
}

// The test needs no display for itself, as the windows belong to the processes it starts.
QTEST_GUILESS_MAIN(TestSecondInstance)
#include "tst_secondinstance.moc"
