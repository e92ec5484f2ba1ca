/*
 * Checks how a start of the editor hands its file to an editor that already runs, over a Unix
 * socket in a private folder named after the display. Each row gets a fresh runtime folder and a
 * fixed display through the environment. Cases that need a server run it in this process and reach
 * it by HandOverThread, QLocalSocket or plain socket calls. The server acts only while this
 * thread's event loop runs, so a wait either runs events or holds them back on purpose. Openings
 * land in the fake application's list, which the cases compare with the requests they sent.
 */
#include "platform/shell/OpenRequest.h"
#include "platform/shell/ShellOpen.h"
#include "platform/shell/ShellOpen_p.h"
#include "platform/docview/WinApp.h"
#include "tests/support/HandOverThread.h"
#include "tests/support/NobodyRun.h"
#include "tests/support/TempFolders.h"
#include "tests/support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stands in for the editor: records what the server asks it to open.
class CFakeApp : public CWinApp
{
public:
    CDocument *OpenDocumentFile(LPCSTR lpszFileName) override
    {
        // The depth goes up before the callback and down after it, so an opening that began while
        // m_onOpen still runs an event loop would take m_nMaxDepth to 2. The name is recorded
        // before the callback too, so a callback that finds one name in m_opened knows it runs
        // inside the first opening.
        ++m_nDepth;
        m_nMaxDepth = qMax(m_nMaxDepth, m_nDepth);
        m_opened << QString::fromUtf8(lpszFileName);
        if (m_onOpen)
            m_onOpen();
        --m_nDepth;
        return nullptr;
    }

    // Names in the order they were opened, decoded as UTF-8. The cases compare them with
    // QFile::decodeName of the same bytes, so the order, the count and the exact path are all
    // checked at once.
    QStringList m_opened;
    // Runs inside the opening, while the server still waits for OpenDocumentFile to return. A case
    // may capture its own locals by reference here, so init clears it before the next row could
    // call it.
    std::function<void()> m_onOpen;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
};

mode_t modeOf(const QByteArray &path)
{
    struct stat info
    {};
    // lstat does not follow a link, so a link put in the folder's place shows as a link. A path
    // with nothing at it gives 0, which cannot be mistaken for a file, since the mode of an
    // existing one has its type bits set.
    return ::lstat(path.constData(), &info) == 0 ? info.st_mode : 0;
}

// A raw connection to the socket at path: the peer that the server must judge by itself.
int connectRaw(const QByteArray &path)
{
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return -1;
    // Zeroed first and then filled with at most one byte less than sun_path holds, so the path
    // stays null-terminated. A longer path would be cut with no error, and the connection would go
    // to another name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    // A Unix stream connection is made as soon as it stands in the listener's backlog. This
    // therefore returns before the server has run any events, and blocks only when the backlog is
    // full.
    if (::connect(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(nSocket);
        return -1;
    }
    return nSocket;
}

// Whether bytes arrive on nSocket within nMs (the parent's event loop must run meanwhile
// when the server is in this process: see waitForAnswer).
bool answeredWithin(int nSocket, int nMs)
{
    pollfd entry{ nSocket, POLLIN, 0 };
    char byte = 0;
    // poll also reports a connection that was closed, and recv then returns 0. Only a byte that
    // has really come counts, so a server that hangs up without a word has not answered.
    return ::poll(&entry, 1, nMs) == 1 && ::recv(nSocket, &byte, 1, MSG_DONTWAIT) == 1;
}

// Runs the server's events until the forked child ends; its exit status, or -1.
int waitForChild(pid_t pid)
{
    int nStatus = 0;
    // 3000 rounds of 5 ms give the child at least 15 seconds. WNOHANG matters because the server
    // lives in this process: a blocking wait would stop its events, and the child would see
    // silence that proves nothing. A child that overstays is killed and waited for, so it does not
    // linger.
    for (int i = 0; i < 3000; ++i) {
        if (::waitpid(pid, &nStatus, WNOHANG) == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        QCoreApplication::processEvents();
        QTest::qSleep(5);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &nStatus, 0);
    return -1;
}

QByteArray makeFile(const QTemporaryDir &dir, const QString &strName)
{
    // Makes an empty file and returns its full path in the file system's encoding, or an empty
    // array if it cannot be made. The file is closed when the function returns, so it holds no
    // descriptor afterwards.
    QFile file(dir.filePath(strName));
    if (!file.open(QIODevice::WriteOnly))
        return QByteArray();
    return QFile::encodeName(file.fileName());
}

// A socket bound at path (not listening yet), or -1.
int bindRaw(const QByteArray &path)
{
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    // bind creates the socket file and fails if something already stands at path. Closing the
    // descriptor later does not remove that file, which is how the cases make a socket that nobody
    // listens on.
    if (nSocket >= 0
        && ::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(nSocket);
        return -1;
    }
    return nSocket;
}

// This process's descriptor table filled, under a limit lowered to a little above what it
// holds, but for nFree descriptors; all given back, limit and all, as it goes. Copies rather
// than connections fill it, so the count is exact whatever the process was started with.
class DescriptorsUsedUp
{
public:
    explicit DescriptorsUsedUp(int nFree)
    {
        // If a limit cannot be read or set, the object stays inert: m_bLimited is false, filled()
        // says so, and release() has nothing to give back.
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            return;
        // F_GETFD fails for a number that is not open, so this counts the open descriptors below
        // 4096. The count sets how far the limit is lowered, which keeps the number of copies
        // needed small.
        int nOpen = 0;
        for (int nFd = 0; nFd < 4096; ++nFd)
            nOpen += ::fcntl(nFd, F_GETFD) != -1 ? 1 : 0;
        rlimit tight = m_saved;
        // With descriptors 0 to 9 open the soft limit becomes 74, and the copies take the 64
        // numbers 10 to 73. It may not exceed the hard limit, or setrlimit would refuse it.
        tight.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(nOpen + 64), m_saved.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &tight) != 0)
            return;
        m_bLimited = true;
        // dup takes the lowest free number and fails once there is none below the limit, which
        // ends the loop. If descriptor 0 is itself closed the first call fails, and filled() then
        // returns false.
        for (int nFd = ::dup(0); nFd >= 0; nFd = ::dup(0))
            m_fillers.push_back(nFd);
        // Frees the newest copies again. In the example above, nFree of 1 closes 73 and leaves
        // exactly that number for the next call that needs one.
        for (int i = 0; i < nFree && !m_fillers.empty(); ++i) {
            ::close(m_fillers.back());
            m_fillers.pop_back();
        }
    }
    ~DescriptorsUsedUp() { release(); }
    // A copy would close the same numbers a second time, when they may already belong to something
    // else.
    DescriptorsUsedUp(const DescriptorsUsedUp &) = delete;
    DescriptorsUsedUp &operator=(const DescriptorsUsedUp &) = delete;

    // Callers check this first: without the lowered limit and the copies a case would run with
    // descriptors to spare and prove nothing.
    bool filled() const { return m_bLimited && !m_fillers.empty(); }
    // May be called early, when the server under test needs descriptors again. It empties the list
    // and clears the flag, so the destructor's later call does nothing.
    void release()
    {
        for (int nFd : m_fillers)
            ::close(nFd);
        m_fillers.clear();
        if (m_bLimited)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_bLimited = false;
    }

private:
    rlimit m_saved{};
    bool m_bLimited = false;
    std::vector<int> m_fillers;
};

// What this process writes on stderr while the object lives.
class StderrCapture
{
public:
    StderrCapture()
        : m_nSaved(::dup(STDERR_FILENO))
    {
        // Text still buffered from before goes out to the old stderr first; otherwise it would be
        // written into the file and count as captured. The switch is made on the descriptor, so it
        // catches whatever way the process writes to stderr.
        std::fflush(stderr);
        if (m_file.open())
            ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QByteArray text()
    {
        // Ends the capture before reading: the flush in restore() brings buffered text into the
        // file, and later test messages go to the real stderr again.
        restore();
        // The descriptor made by dup2 shares its position with the file's handle, and that
        // position stands behind the last byte written. Without the seek the read would begin at
        // the end.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        // A value of -1 means stderr has been put back already, or could not be saved at all. The
        // destructor runs this again after text(), and must not close the same number twice.
        if (m_nSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_nSaved, STDERR_FILENO);
        ::close(m_nSaved);
        m_nSaved = -1;
    }

    QTemporaryFile m_file;
    int m_nSaved;
};

} // namespace

class TestShellOpen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each data row, not just each function. A row may
    // therefore change modes, owners and the environment without undoing it for the next one.
    void init();
    void cleanup();

    void socketAndFolderAreTheUsersAlone();
    void folderScheme_data();
    void folderScheme();
    void folderNotOursIsNamed_data();
    void folderNotOursIsNamed();
    void displayKey_data();
    void displayKey();
    void displayFromTheEnvironment_data();
    void displayFromTheEnvironment();
    void withoutDisplayNothingIsServed();
    void eachDisplayHasItsOwnSocket();
    void otherUserCannotConnect();
    void otherUserIsNotServedThroughOpenModes();
    void onlyReadableFilesAreAnswered_data();
    void onlyReadableFilesAreAnswered();
    void queueHoldsSixteenWhileAnOpeningBlocks();
    void idleConnectionsGiveWay();
    void connectionPastTheCapClosesTheOldest();
    void serverClosedBySystemListensAgain();
    void requestReachesTheRunningEditor_data();
    void requestReachesTheRunningEditor();
    void unopenableFilesAreNotHandedOver_data();
    void unopenableFilesAreNotHandedOver();
    void otherMessagesAreIgnored_data();
    void otherMessagesAreIgnored();
    void staleSocketDoesNotBlockTheNextStart();
    void handOverWithoutAnAnswerFails_data();
    void handOverWithoutAnAnswerFails();
    void busyEditorIsWaitedFor();
    void peerGoneBeforeItsAnswerIsNotServed();
    void secondServerLeavesTheFirstServing_data();
    void secondServerLeavesTheFirstServing();
    void openingsDoNotNest();
    void closingRemovesTheSocket();
    void theEditorServesAndNeverHandsToItself();

private:
    QByteArray socketPath() const
    {
        // The path is worked out anew from the environment at each call, so it changes as soon as
        // a case sets another DISPLAY. This asks with false, for use once a server has listened;
        // cases that need the folder before that ask with true, as folderScheme does, which then
        // finds it there with mode 0700.
        return QByteArray::fromStdString(CShellOpenServer::SocketPath(false));
    }

    // One application for all rows. Servers are created without being told of it, yet their
    // openings arrive here, so what a row recorded has to be cleared before the next.
    CFakeApp m_app;
    // Both folders are made in init and deleted in cleanup, which removes them with their
    // contents. Being separate, the documents of a case do not show up when it lists the runtime
    // folder.
    QTemporaryDir *m_pRuntime = nullptr;
    QTemporaryDir *m_pFiles = nullptr;
    QByteArray m_savedRuntime;
    QByteArray m_savedDisplay;
    QByteArray m_savedPlatform;
    QByteArray m_savedWayland;
};

void TestShellOpen::init()
{
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedDisplay = qgetenv("DISPLAY");
    m_savedPlatform = qgetenv("QT_QPA_PLATFORM");
    m_savedWayland = qgetenv("WAYLAND_DISPLAY");
    // No display is needed to serve one: the socket is named after the display alone.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The screen number is not part of the socket's name: :97.0 gives the key x11-97, so the
    // socket is velto/shell-open-x11-97 below the runtime folder.
    qputenv("DISPLAY", ":97.0");
    // Made 0700, as a runtime folder is; where the other user's connection can reach it, and
    // short enough for the socket's address.
    m_pRuntime = new QTemporaryDir(otherUserTemp(QStringLiteral("shellopen-runtime")));
    m_pFiles = new QTemporaryDir;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_pRuntime->path()));
    m_app.m_opened.clear();
    m_app.m_onOpen = nullptr;
    // m_nDepth needs no reset, since each opening takes back its own step before it returns. The
    // maximum would otherwise carry over from an earlier row.
    m_app.m_nMaxDepth = 0;
}

void TestShellOpen::cleanup()
{
    // Servers that are locals of the case have ended by now, so their socket files are no longer
    // in use when the folder is removed.
    delete m_pRuntime;
    delete m_pFiles;
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    qputenv("DISPLAY", m_savedDisplay);
    qputenv("QT_QPA_PLATFORM", m_savedPlatform);
    qputenv("WAYLAND_DISPLAY", m_savedWayland);
}

void TestShellOpen::socketAndFolderAreTheUsersAlone()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    QCOMPARE(path, QFile::encodeName(m_pRuntime->path()) + "/velto/shell-open-x11-97");
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    QVERIFY(S_ISDIR(modeOf(folder)));
    QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
    QVERIFY(S_ISSOCK(modeOf(path)));
    // The folder's mode is compared in full, but for the socket only the group's and others' bits
    // must be clear. The owner's bits are left open here.
    QCOMPARE(modeOf(path) & 077, mode_t(0));
}

void TestShellOpen::folderScheme_data()
{
    QTest::addColumn<QString>("runtime"); // "-" unsets XDG_RUNTIME_DIR
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("owner");        // -1: ours
    QTest::addColumn<QString>("expected"); // empty: shell open is off

    const QString strUid = QString::number(::geteuid());
    QTest::newRow("private runtime folder")
        << QString() << 0700 << -1 << QStringLiteral("<runtime>/velto/shell-open-x11-97");
    QTest::newRow("runtime folder open to others") << QString() << 0755 << -1 << QString();
    QTest::newRow("runtime folder writable by the group") << QString() << 0770 << -1 << QString();
    // Even the search bit alone for others is enough to turn shell open off: the rule is no access
    // at all for anyone else, not merely no reading or writing.
    QTest::newRow("runtime folder others may pass through") << QString() << 0701 << -1 << QString();
    QTest::newRow("runtime folder of another user") << QString() << 0700 << 65534 << QString();
    QTest::newRow("relative runtime folder")
        << QStringLiteral("relative/run") << 0700 << -1 << QString();
    // With the variable unset the folder is made under /tmp and carries the user's number, so uid
    // 1000 gets /tmp/velto-1000/shell-open-x11-97. A variable that is set but unfit, as in the
    // rows above, does not lead to this fallback: it gives no path.
    QTest::newRow("no runtime folder")
        << QStringLiteral("-") << 0700 << -1
        << QStringLiteral("/tmp/velto-%1/shell-open-x11-97").arg(strUid);
}

void TestShellOpen::folderScheme()
{
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(QString, expected);
    const QByteArray runtimePath = QFile::encodeName(m_pRuntime->path());
    QVERIFY(::chmod(runtimePath.constData(), static_cast<mode_t>(mode)) == 0);
    if (owner >= 0) {
        if (::geteuid() != 0)
            QSKIP("needs root to give the folder to another user");
        QVERIFY(
            ::chown(runtimePath.constData(), static_cast<uid_t>(owner), static_cast<gid_t>(owner))
            == 0);
    }
    // An empty column keeps the folder that init has set, so only its mode and owner vary in those
    // rows.
    if (runtime == QLatin1String("-"))
        qunsetenv("XDG_RUNTIME_DIR");
    else if (!runtime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    expected.replace(QStringLiteral("<runtime>"), m_pRuntime->path());
    QCOMPARE(QString::fromStdString(CShellOpenServer::SocketPath(true)), expected);
    // No server has listened here. Asking for the path with true was enough to make the folder,
    // and it must be private from the start.
    if (!expected.isEmpty()) {
        const QByteArray folder = QFile::encodeName(expected).left(expected.lastIndexOf('/'));
        QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
    }
}

void TestShellOpen::folderNotOursIsNamed_data()
{
    QTest::addColumn<QString>("folder"); // what stands at the folder's name
    QTest::addColumn<bool>("named");

    // A folder that already exists is accepted when it is the user's own with mode 0700, so an
    // earlier start's folder can be used again.
    QTest::newRow("private folder") << "private" << false;
    QTest::newRow("folder open to all") << "mode 0777" << true;
    QTest::newRow("folder open to the group") << "mode 0750" << true;
    QTest::newRow("link to a private folder") << "link" << true;
    QTest::newRow("folder of another user") << "other user's" << true;
    QTest::newRow("runtime folder open to others") << "runtime open" << true;
}

// Once another user has taken the folder's name, every start opens an editor of its own: the
// start says so, once, naming the folder.
void TestShellOpen::folderNotOursIsNamed()
{
    QFETCH(QString, folder);
    QFETCH(bool, named);
    const QString strRuntime = m_pRuntime->path();
    QString strNamed = strRuntime + QStringLiteral("/velto");
    const QByteArray path = QFile::encodeName(strNamed);
    if (folder == QLatin1String("runtime open")) {
        QCOMPARE(::chmod(QFile::encodeName(strRuntime).constData(), 0755), 0);
        // In this row the fault lies one level higher, so the message must name the runtime folder
        // and not the velto folder below it.
        strNamed = strRuntime;
    } else if (folder == QLatin1String("link")) {
        QVERIFY(QDir(strRuntime).mkdir(QStringLiteral("elsewhere")));
        // mkdir leaves the mode to the process's umask. Setting 0700 outright makes sure that the
        // link is the only thing left to refuse.
        QCOMPARE(
            ::chmod(QFile::encodeName(strRuntime + QStringLiteral("/elsewhere")).constData(), 0700),
            0);
        QVERIFY(QFile::link(strRuntime + QStringLiteral("/elsewhere"), strNamed));
    } else {
        // Made private first and loosened by chmod afterwards, because the mode given to mkdir is
        // reduced by the umask: with a umask of 022, a folder asked for with 0777 would come out
        // as 0755.
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
        if (folder == QLatin1String("mode 0777"))
            QCOMPARE(::chmod(path.constData(), 0777), 0);
        else if (folder == QLatin1String("mode 0750"))
            QCOMPARE(::chmod(path.constData(), 0750), 0);
        else if (folder == QLatin1String("other user's") && ::chown(path.constData(), 65534, 65534))
            QSKIP("needs root to give the folder to another user");
    }

    StderrCapture capture;
    CShellOpenServer server;
    const bool bListening = server.Listen();
    // Asked again, as the watch does: the start has said it once already.
    const bool bListeningAgain = server.Listen();
    // Taken before the comparisons, so a failure message of theirs goes to the real stderr.
    const QByteArray said = capture.text();

    QCOMPARE(bListening, !named);
    // For the private folder the second call meets a server that already listens, and still
    // returns true. For the others it fails again, but adds no second line to the text compared
    // below.
    QCOMPARE(bListeningAgain, !named);
    const QByteArray expected = named
        ? "velto: the hand-over folder '" + QFile::encodeName(strNamed)
            + "' is not this user's own with mode 0700: each start opens its own editor\n"
        : QByteArray();
    QCOMPARE(said, expected);
}

void TestShellOpen::displayKey_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");

    QTest::newRow("X display") << "xcb"
                               << ":0"
                               << "x11-0";
    // The screen after the dot is dropped, since all screens of a display belong to one X server.
    // Starts on :0 and :0.1 therefore meet at one socket.
    QTest::newRow("X screen of the same display") << "xcb"
                                                  << ":0.1"
                                                  << "x11-0";
    QTest::newRow("X display through unix") << "xcb"
                                            << "unix:12.0"
                                            << "x11-12";
    // The number is taken as a number: :012 and :12 name the same display, so they must give the
    // same key.
    QTest::newRow("X display number with zeros") << "xcb"
                                                 << ":012"
                                                 << "x11-12";
    QTest::newRow("X display of a host") << "xcb"
                                         << "localhost:10.0"
                                         << "x11-10-localhost";
    // The host follows the number, and the underscore itself is written as its code, _5F. As the
    // underscore introduces such codes, a name that already holds one cannot be confused with an
    // escaped character.
    QTest::newRow("host with an underscore") << "xcb"
                                             << "my_host:1"
                                             << "x11-1-my_5Fhost";
    QTest::newRow("X socket path") << "xcb"
                                   << "/tmp/.X11-unix/X3"
                                   << "x11-_2Ftmp_2F.X11-unix_2FX3";
    QTest::newRow("Wayland socket") << "wayland"
                                    << "wayland-1"
                                    << "wayland-wayland-1";
    QTest::newRow("Wayland default socket") << "wayland"
                                            << ""
                                            << "wayland-wayland-0";
    QTest::newRow("Wayland EGL plugin") << "wayland-egl"
                                        << "wayland-1"
                                        << "wayland-wayland-1";
    // A slash becomes _2F while dots and hyphens stay as they are. The result is one plain file
    // name, so the display's name cannot lead out of the folder.
    QTest::newRow("Wayland name with a slash") << "wayland"
                                               << "../x"
                                               << "wayland-.._2Fx";
    // Platforms with no display to share get an empty key even when a display name is given, and
    // an empty key turns shell open off.
    QTest::newRow("off-screen platform") << "offscreen"
                                         << ":0"
                                         << "";
    QTest::newRow("minimal platform") << "minimal"
                                      << ""
                                      << "";
}

void TestShellOpen::displayKey()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(
                 CShellOpenServer::DisplayKey(platform.toStdString(), display.toStdString())),
             expected);

    // A long name is cut to a digest of it, so the socket path still fits its address.
    const std::string strLong
        = CShellOpenServer::DisplayKey("wayland", "/run/" + std::string(200, 'w'));
    QVERIFY(strLong.size() <= 48);
    QVERIFY(strLong.rfind("wayland-h", 0) == 0);
    // Two long names that differ by one character must still get sockets of their own, so the cut
    // may not simply keep the beginning.
    QVERIFY(strLong != CShellOpenServer::DisplayKey("wayland", "/run/" + std::string(201, 'w')));
}

void TestShellOpen::displayFromTheEnvironment_data()
{
    QTest::addColumn<QString>("platform"); // of QT_QPA_PLATFORM; empty: unset, as are the others
    QTest::addColumn<QString>("x11");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("expected"); // the socket's name; empty: shell open is off

    QTest::newRow("X display alone") << ""
                                     << ":5"
                                     << ""
                                     << "shell-open-x11-5";
    QTest::newRow("Wayland display alone") << ""
                                           << ""
                                           << "wayland-3"
                                           << "shell-open-wayland-wayland-3";
    // The first entry of the list decides, even though DISPLAY is set as well and would suit the
    // second.
    QTest::newRow("first of a platform list") << "wayland;xcb"
                                              << ":5"
                                              << "wayland-3"
                                              << "shell-open-wayland-wayland-3";
    QTest::newRow("no display at all") << ""
                                       << ""
                                       << ""
                                       << "";
}

// Without a GUI application (this test's own case) the socket is the one the environment
// would give an editor.
void TestShellOpen::displayFromTheEnvironment()
{
    QFETCH(QString, platform);
    QFETCH(QString, x11);
    QFETCH(QString, wayland);
    QFETCH(QString, expected);
    const auto set = [](const char *pszName, const QString &strValue) {
        // An empty column removes the variable instead of setting it to an empty string, so the
        // rows show what a start sees when it was never set.
        if (strValue.isEmpty())
            qunsetenv(pszName);
        else
            qputenv(pszName, strValue.toUtf8());
    };
    set("QT_QPA_PLATFORM", platform);
    set("DISPLAY", x11);
    set("WAYLAND_DISPLAY", wayland);
    QCOMPARE(QString::fromStdString(CShellOpenServer::SocketPath(true)),
             expected.isEmpty() ? QString()
                                : m_pRuntime->filePath(QStringLiteral("velto/") + expected));
}

void TestShellOpen::withoutDisplayNothingIsServed()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCOMPARE(CShellOpenServer::SocketPath(true), std::string());
    CShellOpenServer server;
    QVERIFY(!server.Listen());
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("nowhere.mat"));
    // Can be called straight on this thread: without a socket path there is no answer to wait for.
    QVERIFY(!CShellOpenServer::HandOver(file.toStdString()));
    QCOMPARE(
        QDir(m_pRuntime->filePath(QStringLiteral("velto"))).entryList(QDir::System | QDir::Files),
        QStringList());
}

void TestShellOpen::eachDisplayHasItsOwnSocket()
{
    CShellOpenServer first;
    QVERIFY(first.Listen());
    // The first server keeps the socket it made when it began to listen; only paths asked for from
    // here on follow the new display.
    qputenv("DISPLAY", ":98");
    CShellOpenServer second;
    QVERIFY(second.Listen()); // the editor on :97 does not serve :98
    QVERIFY(first.IsListening());
    QCOMPARE(
        QDir(m_pRuntime->filePath(QStringLiteral("velto"))).entryList(QDir::System),
        (QStringList{ QStringLiteral("shell-open-x11-97"), QStringLiteral("shell-open-x11-98") }));
}

void TestShellOpen::otherUserCannotConnect()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    // The child's exit status tells the cases apart: 0 if the connection was refused, 1 if it was
    // made, 3 if the child could not become the other user. The group is changed before the user,
    // because after setuid the right to change it is gone.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only raw calls in the child: it must not touch the parent's Qt state.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        const int nResult
            = ::connect(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        ::_exit(nResult == 0 ? 1 : 0);
    }
    QVERIFY(pid > 0);
    int nStatus = 0;
    // A blocking wait will do here, unlike in waitForChild: the kernel alone decides whether
    // connect succeeds, and the server needs no events for that.
    QCOMPARE(::waitpid(pid, &nStatus, 0), pid);
    QVERIFY(WIFEXITED(nStatus));
    QCOMPARE(WEXITSTATUS(nStatus), 0);
}

void TestShellOpen::otherUserIsNotServedThroughOpenModes()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("theirs.mat"));
    // With every mode loosened only the peer's uid is left to tell the other user apart.
    for (const QByteArray &opened :
         { QFile::encodeName(m_pRuntime->path()), path.left(path.lastIndexOf('/')), path })
        QVERIFY(::chmod(opened.constData(), 0777) == 0);
    // Formatted before the fork, so the child only has to send bytes that are ready.
    const std::string strRequest = FormatOpenRequest(file.toStdString());
    const pid_t pid = ::fork();
    // Exit status 0 needs both a connection with the whole request written and no answer within
    // 1.5 seconds. Failing to connect or write gives 2, so a refusal by the file modes cannot pass
    // for a refusal by the server.
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int nSocket = connectRaw(path);
        if (nSocket < 0)
            ::_exit(2);
        if (::write(nSocket, strRequest.data(), strRequest.size())
            != static_cast<ssize_t>(strRequest.size()))
            ::_exit(2);
        ::_exit(answeredWithin(nSocket, 1500) ? 1 : 0);
    }
    QVERIFY(pid > 0);
    // Runs the server's events while the child waits, so the server has the chance to take the
    // request and judge it.
    QCOMPARE(waitForChild(pid), 0);
    // Openings keep the order of their requests: once ours is opened, theirs would have been.
    // Ours goes raw, as theirs did: a start refuses the loosened folder before it asks.
    const QByteArray ours = makeFile(*m_pFiles, QStringLiteral("ours.mat"));
    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(path));
    QVERIFY(socket.waitForConnected(5000));
    const std::string strOurs = FormatOpenRequest(ours.toStdString());
    socket.write(strOurs.data(), static_cast<qint64>(strOurs.size()));
    socket.flush();
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(ours) });
}

void TestShellOpen::onlyReadableFilesAreAnswered_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("pipe") << QStringLiteral("fifo");
    QTest::newRow("unreadable file") << QStringLiteral("unreadable");
}

void TestShellOpen::onlyReadableFilesAreAnswered()
{
    QFETCH(QString, kind);
    // For a missing file nothing is made at this path, so the request names something that does
    // not exist.
    QByteArray target = QFile::encodeName(m_pFiles->filePath(QStringLiteral("target")));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(QFile::decodeName(target)));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a pipe for reading normally blocks until somebody writes to it. A server that
        // simply tried to open this one would hang, and the request behind it would get no answer.
        QCOMPARE(::mkfifo(target.constData(), 0600), 0);
    } else if (kind == QLatin1String("unreadable")) {
        // Root reads any file, so the server that must refuse it runs as a user who cannot.
        if (::geteuid() == 0) {
            QString strOutput;
            QVERIFY2(passesAsNobody(QStringLiteral("TestShellOpen"),
                                    QStringLiteral("onlyReadableFilesAreAnswered:unreadable file"),
                                    strOutput),
                     qPrintable(strOutput));
            return;
        }
        target = makeFile(*m_pFiles, QStringLiteral("target"));
        // Mode 0200 lets even the owner only write, so the file exists and is a regular one but
        // cannot be read.
        QCOMPARE(::chmod(target.constData(), 0200), 0);
    }
    CShellOpenServer server;
    QVERIFY(server.Listen());
    // Sent as raw requests (the start's own side checks its file before it asks), with a
    // readable file after it: requests are answered in order, so the answer to the second
    // comes once the first has been judged.
    const QByteArray readable = makeFile(*m_pFiles, QStringLiteral("readable.mat"));
    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(socketPath()));
    QVERIFY(socket.waitForConnected(5000));
    const std::string strRequests
        = FormatOpenRequest(target.toStdString()) + FormatOpenRequest(readable.toStdString());
    socket.write(strRequests.data(), static_cast<qint64>(strRequests.size()));
    socket.flush();
    QByteArray answers;
    // Bytes are gathered over several reads, as an answer may come in pieces.
    QTRY_VERIFY((answers += socket.readAll()).size() >= qsizetype(sizeof(kOpenRequestAck)));
    // Both requests would get the same bytes, so the length shows that just one was answered, and
    // the opened name below shows which.
    QCOMPARE(answers, QByteArray(kOpenRequestAck, sizeof(kOpenRequestAck)));
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(readable) });
}

void TestShellOpen::queueHoldsSixteenWhileAnOpeningBlocks()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray first = makeFile(*m_pFiles, QStringLiteral("first.mat"));
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    // Counts by what waits in each socket without reading it, so the same answers can be counted
    // again at the end of the case.
    const auto answers = [&sockets] {
        int n = 0;
        for (const std::unique_ptr<QLocalSocket> &pSocket : sockets)
            n += pSocket->bytesAvailable() >= qint64(sizeof(kOpenRequestAck)) ? 1 : 0;
        return n;
    };
    // Stays at -1 if a check inside the callback fails, since such a check returns from the
    // callback alone. The wait for a value of 0 or more then fails the case itself.
    int nAnswers = -1;
    // The first opening runs a loop of its own, as a message box does, while 20 more come.
    m_app.m_onOpen = [&] {
        // The callback runs for each queued opening as well; only the first may send the 20
        // requests and block.
        if (m_app.m_opened.size() != 1)
            return;
        for (int i = 0; i < 20; ++i) {
            const QByteArray file = makeFile(*m_pFiles, QStringLiteral("queued-%1.mat").arg(i));
            auto pSocket = std::make_unique<QLocalSocket>();
            pSocket->connectToServer(QFile::decodeName(socketPath()));
            QVERIFY(pSocket->waitForConnected(5000));
            const std::string strRequest = FormatOpenRequest(file.toStdString());
            pSocket->write(strRequest.data(), static_cast<qint64>(strRequest.size()));
            pSocket->flush();
            sockets.push_back(std::move(pSocket));
        }
        // This wait is the nested event loop: the server takes and answers requests in it while
        // the first opening has not returned. Of the 20, 16 find room and 4 get no answer.
        QTRY_COMPARE_WITH_TIMEOUT(answers(), 16, 5000);
        nAnswers = answers();
    };
    {
        // HandOver waits for an answer that the server can give only through this thread's events,
        // so it has to run on a thread of its own. The QTRY wait keeps the events going until it
        // is done.
        HandOverThread handOver(first);
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    QTRY_VERIFY(nAnswers >= 0);
    QCOMPARE(nAnswers, 16);
    // One opening that blocked and 16 that were queued make 17; the last file asked for below
    // brings the number to 18.
    QTRY_COMPARE(m_app.m_opened.size(), 17);
    // Openings come in the order they were asked for: once one more, asked for now, has come,
    // anything the full queue had let in would have come before it.
    const QByteArray last = makeFile(*m_pFiles, QStringLiteral("last.mat"));
    {
        HandOverThread handOver(last);
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    QTRY_VERIFY(m_app.m_opened.contains(QFile::decodeName(last)));
    QCOMPARE(m_app.m_opened.size(), 18);
    // Nor did any of the four the queue turned away get an answer meanwhile.
    QCOMPARE(answers(), 16);
    // Shifted by one, because the file that blocked the queue stands at index 0.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(m_app.m_opened.at(i + 1),
                 m_pFiles->filePath(QStringLiteral("queued-%1.mat").arg(i)));
}

void TestShellOpen::idleConnectionsGiveWay()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < CShellOpenServer::kMaxConnections + 8; ++i) {
        auto pSocket = std::make_unique<QLocalSocket>();
        pSocket->connectToServer(QFile::decodeName(socketPath()));
        QVERIFY(pSocket->waitForConnected(5000));
        idle.push_back(std::move(pSocket));
        // Lets the server take each connection as it comes, and lets the sockets here notice when
        // it has closed one.
        QCoreApplication::processEvents();
    }
    // A start among them is served at once; the oldest idle ones made room for it.
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("among idle ones.mat"));
    {
        HandOverThread handOver(file);
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
    // The first connection made is the oldest idle one, so it must be among those closed for room.
    QVERIFY(idle.front()->state() == QLocalSocket::UnconnectedState);
    // Those that send nothing are dropped after a few seconds.
    const auto connected = [&idle] {
        int n = 0;
        for (const std::unique_ptr<QLocalSocket> &pSocket : idle)
            n += pSocket->state() == QLocalSocket::ConnectedState ? 1 : 0;
        return n;
    };
    // Some must still be open here, or the wait below would not show that time alone closes the
    // rest.
    QVERIFY(connected() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, CShellOpenServer::kIdleMs + 3000);
}

// The cap is exact: the one connection past it closes the oldest as it is taken, long before
// the idle ones are dropped, and the others stay served.
void TestShellOpen::connectionPastTheCapClosesTheOldest()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    std::vector<int> sockets;
    // A failed check returns from the function at once, so the descriptors are closed by a guard
    // and not by lines at the end.
    const auto closeAll = qScopeGuard([&sockets] {
        for (const int nSocket : sockets)
            ::close(nSocket);
    });
    // All wait in the backlog until the server's events run, and it takes them in order.
    for (int i = 0; i <= CShellOpenServer::kMaxConnections; ++i) {
        sockets.push_back(connectRaw(path));
        QVERIFY(sockets.back() >= 0);
    }
    const std::string strRequest
        = FormatOpenRequest(makeFile(*m_pFiles, QStringLiteral("past the cap.mat")).toStdString());
    const auto answered = [&strRequest](int nSocket) {
        // The server may have closed this connection. MSG_NOSIGNAL turns that into a failed send,
        // where a signal would end the whole test program.
        if (::send(nSocket, strRequest.data(), strRequest.size(), MSG_NOSIGNAL)
            != static_cast<ssize_t>(strRequest.size()))
            return false;
        char ack[sizeof(kOpenRequestAck)] = {};
        // Each look must not block, since the server answers from this same thread: qWaitFor runs
        // its events between one look and the next.
        return QTest::qWaitFor([&] {
            return ::recv(nSocket, ack, sizeof(ack), MSG_DONTWAIT)
                == static_cast<ssize_t>(sizeof(ack));
        });
    };
    // The newest is answered, so every one before it has been taken.
    QVERIFY(answered(sockets.back()));
    char byte = 0;
    // A read of 0 bytes means the other end has closed the connection. One that is open but silent
    // would give -1 here.
    QCOMPARE(::recv(sockets.front(), &byte, 1, MSG_DONTWAIT), ssize_t(0));
    // The second oldest is still answered, so exactly one connection was given up for the one past
    // the cap.
    QVERIFY(answered(sockets.at(1)));
}

void TestShellOpen::serverClosedBySystemListensAgain()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    // Leave this process exactly one descriptor, for a client: the server's accept then
    // finds none.
    DescriptorsUsedUp usedUp(1);
    QVERIFY(usedUp.filled());
    // Takes the single free descriptor, and the connection stands in the backlog. When the
    // server's events run, accept has no number left to give it.
    const int nClient = connectRaw(path);
    for (int i = 0; i < 50 && server.IsListening(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Noted before any descriptor is given back, for with free ones the server could listen again
    // and hide that it had closed.
    const bool bClosed = !server.IsListening();
    if (nClient >= 0)
        ::close(nClient);
    // The filler descriptors have to go before the waiting below, since listening again needs a
    // new socket.
    usedUp.release();
    QVERIFY2(nClient >= 0, "the one descriptor left did not reach the server");
    QVERIFY2(bClosed, "the server outlived the descriptors' end: nothing to heal");
    // Within a few seconds it serves again.
    QTRY_VERIFY_WITH_TIMEOUT(server.IsListening(), 5000);
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("after the flood.mat"));
    HandOverThread handOver(file);
    QTRY_VERIFY(handOver.done());
    QVERIFY(handOver.result());
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
}

void TestShellOpen::requestReachesTheRunningEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute path") << QStringLiteral("a.mat") << false;
    QTest::newRow("relative to the current folder") << QStringLiteral("b.mat") << true;
    QTest::newRow("spaces, quotes and non-ASCII")
        << QStringLiteral("my \"red\" $HOME Glänzend.mat") << false;
}

void TestShellOpen::requestReachesTheRunningEditor()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    const QByteArray path = makeFile(*m_pFiles, name);
    QVERIFY(!path.isEmpty());
    CShellOpenServer server;
    QVERIFY(server.Listen());

    // The current folder belongs to the whole process, so it is changed only until the hand-over
    // is done. By the time the name is compared it is back, and the opened path must be the
    // absolute one.
    const QString strSaved = QDir::currentPath();
    if (relative)
        QDir::setCurrent(m_pFiles->path());
    {
        HandOverThread handOver(relative ? QFile::encodeName(name) : path);
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    QDir::setCurrent(strSaved);
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(path) });
}

void TestShellOpen::unopenableFilesAreNotHandedOver_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.mat");
    // The dot stands for the folder of documents itself: it exists and can be read, but it is no
    // file to open.
    QTest::newRow("folder") << QStringLiteral(".");
}

void TestShellOpen::unopenableFilesAreNotHandedOver()
{
    QFETCH(QString, name);
    CShellOpenServer server;
    QVERIFY(server.Listen());
    {
        HandOverThread handOver(QFile::encodeName(m_pFiles->filePath(name)));
        QTRY_VERIFY(handOver.done());
        QVERIFY(!handOver.result());
    }
    // Runs what is still pending, so an opening queued by mistake would show in the list before it
    // is checked.
    QTest::qWait(0);
    QVERIFY(m_app.m_opened.isEmpty());
}

void TestShellOpen::otherMessagesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("junk");
    // The lengths are given because a byte array made from a bare string would stop at the first
    // zero. They count the final zero too: in the next row 4 for the verb, 1 for the space, 10 for
    // the path and 1 for the zero make 16.
    QTest::newRow("text line") << QByteArray("open /etc/passwd\n\0", 18);
    QTest::newRow("relative path") << QByteArray("OPEN etc/passwd\0", 16);
    QTest::newRow("other verb") << QByteArray("EXEC /bin/sh\0", 13);
    // Three times the largest message, with its zero only at the very end. The server has to get
    // past all of it and still recognise the request that follows.
    QTest::newRow("long message") << QByteArray("OPEN /") + QByteArray(3 * kMaxOpenMessage, 'z')
            + QByteArray(1, '\0');
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01\x02\x00", 6);
}

void TestShellOpen::otherMessagesAreIgnored()
{
    QFETCH(QByteArray, junk);
    CShellOpenServer server;
    QVERIFY(server.Listen());
    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(socketPath()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(junk);
    // A well-formed request behind the junk, split in two, is still served, and it alone.
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("after junk.mat"));
    const std::string strRequest = FormatOpenRequest(file.toStdString());
    // The first 7 bytes hold only the start of the request, so the server must keep an unfinished
    // message until the rest arrives.
    socket.write(strRequest.data(), 7);
    socket.flush();
    socket.write(strRequest.data() + 7, static_cast<qint64>(strRequest.size() - 7));
    QByteArray reply;
    QTRY_VERIFY((reply += socket.readAll()).size() >= 3);
    QCOMPARE(reply, QByteArray(kOpenRequestAck, sizeof(kOpenRequestAck)));
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
}

void TestShellOpen::staleSocketDoesNotBlockTheNextStart()
{
    // A socket file that nobody listens on, as a killed editor leaves it.
    const QByteArray path = QByteArray::fromStdString(CShellOpenServer::SocketPath(true));
    QVERIFY(!path.isEmpty());
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    QCOMPARE(::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(nSocket);
    QVERIFY(S_ISSOCK(modeOf(path)));

    CShellOpenServer server;
    // Binding a path where a file already stands fails, so listening succeeds only if the server
    // clears away a socket that nobody serves.
    QVERIFY(server.Listen());
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("after-crash.mat"));
    HandOverThread handOver(file);
    QTRY_VERIFY(handOver.done());
    QVERIFY(handOver.result());
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
}

void TestShellOpen::handOverWithoutAnAnswerFails_data()
{
    QTest::addColumn<QString>("listener");
    QTest::newRow("no socket") << QStringLiteral("none");
    QTest::newRow("socket nobody listens on") << QStringLiteral("stale");
    QTest::newRow("editor ends before it answers") << QStringLiteral("closes");
    QTest::newRow("listener of another user") << QStringLiteral("other user");
}

// The start then opens the file itself; the other user's listener hears nothing of it.
void TestShellOpen::handOverWithoutAnAnswerFails()
{
    QFETCH(QString, listener);
    const QByteArray path = QByteArray::fromStdString(CShellOpenServer::SocketPath(true));
    QVERIFY(!path.isEmpty());
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("unanswered.mat"));
    if (listener == QLatin1String("none")) {
        QVERIFY(!CShellOpenServer::HandOver(file.toStdString()));
    } else if (listener == QLatin1String("stale")) {
        const int nSocket = bindRaw(path);
        QVERIFY(nSocket >= 0);
        ::close(nSocket);
        // Called without a thread: nobody accepts here, so the call must fail by itself and not
        // wait for events.
        QVERIFY(!CShellOpenServer::HandOver(file.toStdString()));
    } else if (listener == QLatin1String("closes")) {
        const int nListener = bindRaw(path);
        QVERIFY(nListener >= 0 && ::listen(nListener, 1) == 0);
        HandOverThread handOver(file);
        // The whole request comes, and no answer goes back.
        pollfd entry{ nListener, POLLIN, 0 };
        QCOMPARE(::poll(&entry, 1, 5000), 1);
        const int nPeer = ::accept(nListener, nullptr, nullptr);
        QVERIFY(nPeer >= 0);
        // The document's own reader tells when the request has come whole. Only then is the
        // connection closed, so the start has sent everything and loses just the answer. The loop
        // also ends if the peer closes or recv fails.
        COpenRequestReader reader;
        std::string strRequested;
        char buffer[256];
        for (ssize_t n = 1; n > 0 && !reader.TakeRequest(strRequested);) {
            n = ::recv(nPeer, buffer, sizeof(buffer), 0);
            reader.Feed(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        ::close(nPeer);
        ::close(nListener);
        QCOMPARE(QByteArray::fromStdString(strRequested), file);
        QTRY_VERIFY(handOver.done());
        QVERIFY(!handOver.result());
    } else {
        if (::geteuid() != 0)
            QSKIP("needs root to act as another user");
        // Bound here, in our folder, but listening as the other user: the credentials a
        // connection reports are the listener's at listen().
        int ready[2];
        // The pipe tells the parent when the child listens; a hand-over tried earlier would fail
        // for want of a listener and show nothing about its user.
        QCOMPARE(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Binding comes before the change of user, since the other user has no access to the
            // private folder.
            const int nListener = bindRaw(path);
            if (nListener < 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0
                || ::listen(nListener, 1) != 0)
                ::_exit(3);
            (void)!::write(ready[1], "r", 1);
            pollfd entry{ nListener, POLLIN, 0 };
            // The exit status shows what the listener saw: 4 if no connection came in 10 seconds,
            // 1 if a byte arrived, 0 if the start connected, found the wrong user and left without
            // sending anything.
            if (::poll(&entry, 1, 10000) != 1)
                ::_exit(4);
            const int nPeer = ::accept(nListener, nullptr, nullptr);
            char byte = 0;
            ::_exit(nPeer >= 0 && ::recv(nPeer, &byte, 1, 0) == 0 ? 0 : 1);
        }
        QVERIFY(pid > 0);
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own writing end, so if the child ends early this read returns
        // 0 and does not hang.
        const bool bListening = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        const bool bHandedOver = bListening && CShellOpenServer::HandOver(file.toStdString());
        int nStatus = 0;
        // The child is waited for before the checks, so a failing check cannot leave it behind.
        QCOMPARE(::waitpid(pid, &nStatus, 0), pid);
        QVERIFY(bListening);
        QVERIFY(!bHandedOver);
        QVERIFY(WIFEXITED(nStatus));
        QCOMPARE(WEXITSTATUS(nStatus), 0);
    }
}

// Connections wait in a backlog that is full until the editor, busy for a moment, takes them:
// the start waits for room rather than open a second editor.
void TestShellOpen::busyEditorIsWaitedFor()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    std::vector<int> waiting;
    for (;;) {
        // Non-blocking, so that connecting to a full backlog fails with EAGAIN at once. A blocking
        // connect would wait for a server that cannot run while this thread is held.
        const int nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        QVERIFY(nSocket >= 0);
        if (::connect(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
            QCOMPARE(errno, EAGAIN);
            ::close(nSocket);
            break;
        }
        waiting.push_back(nSocket);
        // A bound for a system whose backlog is very large, so the case fails instead of using up
        // descriptors.
        QVERIFY(waiting.size() < 1000);
    }
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("while busy.mat"));
    {
        const int nTries = AfxShellOpenFullBacklogTries();
        HandOverThread handOver(file);
        // No events run meanwhile: the editor takes no connection, and the start holds on,
        // trying again after it met the full backlog, and again.
        const QDeadlineTimer deadline(5000);
        // Sleeps without running events, so the backlog stays full. Two more tries show that the
        // start came back after its first refusal, and the loop also ends if the hand-over
        // finishes or 5 seconds pass.
        while (AfxShellOpenFullBacklogTries() < nTries + 2 && !handOver.done()
               && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(!handOver.done());
        QVERIFY(AfxShellOpenFullBacklogTries() >= nTries + 2);
        // The wait runs events again: the server empties its backlog, and the start's next try
        // finds room.
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
    for (int nSocket : waiting)
        ::close(nSocket);
}

// A start that gave up waiting opened the file itself: a second window of it would be one too
// many. The server goes on serving the next.
void TestShellOpen::peerGoneBeforeItsAnswerIsNotServed()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    // Sent whole, and gone before the server has read it: its answer meets a closed socket.
    const QByteArray gone = makeFile(*m_pFiles, QStringLiteral("gone.mat"));
    const int nSocket = connectRaw(socketPath());
    QVERIFY(nSocket >= 0);
    const std::string strRequest = FormatOpenRequest(gone.toStdString());
    QCOMPARE(::send(nSocket, strRequest.data(), strRequest.size(), MSG_NOSIGNAL),
             static_cast<ssize_t>(strRequest.size()));
    ::close(nSocket);
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("next.mat"));
    {
        HandOverThread handOver(file);
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    // The request of the peer that left came first, so an opening of it would stand before this
    // one in the list.
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
}

void TestShellOpen::secondServerLeavesTheFirstServing_data()
{
    QTest::addColumn<bool>("descriptorsLeft");
    QTest::newRow("descriptors to spare") << true;
    // It cannot ask whether the first listens, nor listen itself: the first's socket stays.
    QTest::newRow("no descriptor left") << false;
}

void TestShellOpen::secondServerLeavesTheFirstServing()
{
    QFETCH(bool, descriptorsLeft);
    CShellOpenServer first;
    QVERIFY(first.Listen());
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("first.mat"));
    {
        // Declared before the second server, so it ends after it. At the end of the block all
        // descriptors are back, and the first server can be asked again.
        std::optional<DescriptorsUsedUp> usedUp;
        if (!descriptorsLeft) {
            usedUp.emplace(0);
            QVERIFY(usedUp->filled());
        }
        CShellOpenServer second;
        QVERIFY(!second.Listen());
        // Nor can a start hand its file over then: it opens the file itself.
        if (!descriptorsLeft)
            QVERIFY(!CShellOpenServer::HandOver(file.toStdString()));
    }
    QVERIFY(first.IsListening());
    // The second server has ended by now; neither its failed Listen nor its end may remove the
    // socket that belongs to the first.
    QVERIFY(S_ISSOCK(modeOf(socketPath())));
    HandOverThread handOver(file);
    QTRY_VERIFY(handOver.done());
    QVERIFY(handOver.result());
    QTRY_COMPARE(m_app.m_opened.size(), 1);
}

void TestShellOpen::openingsDoNotNest()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray first = makeFile(*m_pFiles, QStringLiteral("first.mat"));
    const QByteArray second = makeFile(*m_pFiles, QStringLiteral("second.mat"));
    // The first opening runs a modal loop, as a message box does, while the second request comes.
    bool bSecondSent = false;
    m_app.m_onOpen = [&] {
        // The second opening calls this too, and must not send yet another request.
        if (m_app.m_opened.size() != 1)
            return;
        HandOverThread handOver(second);
        QTRY_VERIFY(handOver.done());
        bSecondSent = handOver.result();
        // Gives the server a chance to open the second file now, inside the first opening. It has
        // answered the request already, but must keep the opening until the first has returned.
        QCoreApplication::processEvents();
    };
    {
        HandOverThread handOver(first);
        QTRY_VERIFY(handOver.done());
    }
    QTRY_COMPARE(m_app.m_opened.size(), 2);
    QVERIFY(bSecondSent);
    QCOMPARE(m_app.m_opened, (QStringList{ QFile::decodeName(first), QFile::decodeName(second) }));
    QCOMPARE(m_app.m_nMaxDepth, 1);
}

void TestShellOpen::closingRemovesTheSocket()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    QVERIFY(S_ISSOCK(modeOf(socketPath())));
    server.Close();
    // 0 means that nothing stands at the path any more, so the next start finds no socket left
    // over.
    QCOMPARE(modeOf(socketPath()), mode_t(0));
}

void TestShellOpen::theEditorServesAndNeverHandsToItself()
{
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("own.mat"));
    QVERIFY(!m_app.HandOverShellOpen(file.constData())); // shell open not enabled yet
    m_app.EnableShellOpen();
    QVERIFY(S_ISSOCK(modeOf(socketPath())));
    // The socket exists now, but it is this application's own. Waiting here for its own answer
    // would block the thread that has to give it, so the call returns false and nothing counts as
    // handed over.
    QVERIFY(!m_app.HandOverShellOpen(file.constData()));
    QVERIFY(!m_app.ShellOpenHandedOver());
    HandOverThread handOver(file);
    QTRY_VERIFY(handOver.done());
    QVERIFY(handOver.result());
    QTRY_COMPARE(m_app.m_opened, QStringList{ QFile::decodeName(file) });
}

// Without a GUI application there is no platform to ask, so the display comes from the variables
// that init and the cases set.
QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
