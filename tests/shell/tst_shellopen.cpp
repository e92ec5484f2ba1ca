#include "platform/OpenRequest.h"
#include "platform/ShellOpen.h"
#include "platform/WinApp.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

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
        ++m_nDepth;
        m_nMaxDepth = qMax(m_nMaxDepth, m_nDepth);
        m_opened << QString::fromUtf8(lpszFileName);
        if (m_onOpen)
            m_onOpen();
        --m_nDepth;
        return nullptr;
    }

    QStringList m_opened;
    std::function<void()> m_onOpen;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
};

// HandOver blocks until the server answers, and the server answers from this thread's
// event loop: the client side runs on a thread of its own.
class CHandOver
{
public:
    explicit CHandOver(const QByteArray &fileName)
        : m_thread([this, fileName] { m_bResult = CShellOpenServer::HandOver(fileName.toStdString()); m_bDone = true; })
    {
    }
    ~CHandOver() { m_thread.join(); }
    bool done() const { return m_bDone; }
    bool result() const { return m_bResult; }

private:
    std::atomic<bool> m_bDone { false };
    std::atomic<bool> m_bResult { false };
    std::thread m_thread;
};

mode_t modeOf(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? info.st_mode : 0;
}

QByteArray makeFile(const QTemporaryDir &dir, const QString &strName)
{
    QFile file(dir.filePath(strName));
    if (!file.open(QIODevice::WriteOnly))
        return QByteArray();
    return QFile::encodeName(file.fileName());
}

} // namespace

class TestShellOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void socketAndFolderAreTheUsersAlone();
    void folderScheme_data();
    void folderScheme();
    void otherUserCannotConnect();
    void requestReachesTheRunningEditor_data();
    void requestReachesTheRunningEditor();
    void unopenableFilesAreNotHandedOver_data();
    void unopenableFilesAreNotHandedOver();
    void otherMessagesAreIgnored_data();
    void otherMessagesAreIgnored();
    void staleSocketDoesNotBlockTheNextStart();
    void secondServerLeavesTheFirstServing();
    void openingsDoNotNest();
    void closingRemovesTheSocket();
    void theEditorServesAndNeverHandsToItself();

private:
    QByteArray socketPath() const { return QByteArray::fromStdString(CShellOpenServer::SocketPath(false)); }

    CFakeApp m_app;
    QTemporaryDir *m_pRuntime = nullptr;
    QTemporaryDir *m_pFiles = nullptr;
    QByteArray m_savedRuntime;
};

void TestShellOpen::init()
{
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_pRuntime = new QTemporaryDir; // made 0700, as a runtime folder is
    m_pFiles = new QTemporaryDir;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_pRuntime->path()));
    m_app.m_opened.clear();
    m_app.m_onOpen = nullptr;
    m_app.m_nMaxDepth = 0;
}

void TestShellOpen::cleanup()
{
    delete m_pRuntime;
    delete m_pFiles;
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
}

void TestShellOpen::socketAndFolderAreTheUsersAlone()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    QCOMPARE(path, QFile::encodeName(m_pRuntime->path()) + "/velto/shell-open");
    const QByteArray folder = path.left(path.lastIndexOf('/'));
    QVERIFY(S_ISDIR(modeOf(folder)));
    QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
    QVERIFY(S_ISSOCK(modeOf(path)));
    QCOMPARE(modeOf(path) & 077, mode_t(0));
}

void TestShellOpen::folderScheme_data()
{
    QTest::addColumn<QString>("runtime"); // "-" unsets XDG_RUNTIME_DIR
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected"); // empty: shell open is off

    const QString strUid = QString::number(::geteuid());
    QTest::newRow("private runtime folder") << QString() << 0700 << QStringLiteral("<runtime>/velto/shell-open");
    QTest::newRow("runtime folder open to others") << QString() << 0755 << QString();
    QTest::newRow("runtime folder writable by the group") << QString() << 0770 << QString();
    QTest::newRow("relative runtime folder") << QStringLiteral("relative/run") << 0700 << QString();
    QTest::newRow("no runtime folder") << QStringLiteral("-") << 0700
                                       << QStringLiteral("/tmp/velto-%1/shell-open").arg(strUid);
}

void TestShellOpen::folderScheme()
{
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QVERIFY(::chmod(QFile::encodeName(m_pRuntime->path()).constData(), static_cast<mode_t>(mode)) == 0);
    if (runtime == QLatin1String("-"))
        qunsetenv("XDG_RUNTIME_DIR");
    else if (!runtime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    expected.replace(QStringLiteral("<runtime>"), m_pRuntime->path());
    QCOMPARE(QString::fromStdString(CShellOpenServer::SocketPath(true)), expected);
    if (!expected.isEmpty()) {
        const QByteArray folder = QFile::encodeName(expected).left(expected.lastIndexOf('/'));
        QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
    }
}

void TestShellOpen::otherUserCannotConnect()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray path = socketPath();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only raw calls in the child: it must not touch the parent's Qt state.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        const int nResult = ::connect(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        ::_exit(nResult == 0 ? 1 : 0);
    }
    QVERIFY(pid > 0);
    int nStatus = 0;
    QCOMPARE(::waitpid(pid, &nStatus, 0), pid);
    QVERIFY(WIFEXITED(nStatus));
    QCOMPARE(WEXITSTATUS(nStatus), 0);
}

void TestShellOpen::requestReachesTheRunningEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute path") << QStringLiteral("a.mat") << false;
    QTest::newRow("relative to the current folder") << QStringLiteral("b.mat") << true;
    QTest::newRow("spaces, quotes and non-ASCII") << QStringLiteral("my \"red\" $HOME Glänzend.mat") << false;
}

void TestShellOpen::requestReachesTheRunningEditor()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    const QByteArray path = makeFile(*m_pFiles, name);
    QVERIFY(!path.isEmpty());
    CShellOpenServer server;
    QVERIFY(server.Listen());

    const QString strSaved = QDir::currentPath();
    if (relative)
        QDir::setCurrent(m_pFiles->path());
    {
        CHandOver handOver(relative ? QFile::encodeName(name) : path);
        QTRY_VERIFY(handOver.done());
        QVERIFY(handOver.result());
    }
    QDir::setCurrent(strSaved);
    QTRY_COMPARE(m_app.m_opened, QStringList { QFile::decodeName(path) });
}

void TestShellOpen::unopenableFilesAreNotHandedOver_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.mat");
    QTest::newRow("folder") << QStringLiteral(".");
}

void TestShellOpen::unopenableFilesAreNotHandedOver()
{
    QFETCH(QString, name);
    CShellOpenServer server;
    QVERIFY(server.Listen());
    {
        CHandOver handOver(QFile::encodeName(m_pFiles->filePath(name)));
        QTRY_VERIFY(handOver.done());
        QVERIFY(!handOver.result());
    }
    QTest::qWait(0);
    QVERIFY(m_app.m_opened.isEmpty());
}

void TestShellOpen::otherMessagesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("junk");
    QTest::newRow("text line") << QByteArray("open /etc/passwd\n\0", 18);
    QTest::newRow("relative path") << QByteArray("OPEN etc/passwd\0", 16);
    QTest::newRow("other verb") << QByteArray("EXEC /bin/sh\0", 13);
    QTest::newRow("long message") << QByteArray("OPEN /") + QByteArray(3 * kMaxOpenMessage, 'z') + QByteArray(1, '\0');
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
    const std::string strRequest = FormatOpenRequest("/after/junk.mat");
    socket.write(strRequest.data(), 7);
    socket.flush();
    socket.write(strRequest.data() + 7, static_cast<qint64>(strRequest.size() - 7));
    QByteArray reply;
    QTRY_VERIFY((reply += socket.readAll()).size() >= 3);
    QCOMPARE(reply, QByteArray(kOpenRequestAck, sizeof(kOpenRequestAck)));
    QTRY_COMPARE(m_app.m_opened, QStringList { QStringLiteral("/after/junk.mat") });
}

void TestShellOpen::staleSocketDoesNotBlockTheNextStart()
{
    // A socket file that nobody listens on, as a killed editor leaves it.
    const QByteArray path = QByteArray::fromStdString(CShellOpenServer::SocketPath(true));
    QVERIFY(!path.isEmpty());
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    QCOMPARE(::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(nSocket);
    QVERIFY(S_ISSOCK(modeOf(path)));

    CShellOpenServer server;
    QVERIFY(server.Listen());
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("after-crash.mat"));
    CHandOver handOver(file);
    QTRY_VERIFY(handOver.done());
    QVERIFY(handOver.result());
    QTRY_COMPARE(m_app.m_opened, QStringList { QFile::decodeName(file) });
}

void TestShellOpen::secondServerLeavesTheFirstServing()
{
    CShellOpenServer first;
    QVERIFY(first.Listen());
    CShellOpenServer second;
    QVERIFY(!second.Listen());
    QVERIFY(first.IsListening());
    QVERIFY(S_ISSOCK(modeOf(socketPath())));
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("first.mat"));
    CHandOver handOver(file);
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
        if (m_app.m_opened.size() != 1)
            return;
        CHandOver handOver(second);
        QTRY_VERIFY(handOver.done());
        bSecondSent = handOver.result();
        QCoreApplication::processEvents();
    };
    {
        CHandOver handOver(first);
        QTRY_VERIFY(handOver.done());
    }
    QTRY_COMPARE(m_app.m_opened.size(), 2);
    QVERIFY(bSecondSent);
    QCOMPARE(m_app.m_opened, (QStringList { QFile::decodeName(first), QFile::decodeName(second) }));
    QCOMPARE(m_app.m_nMaxDepth, 1);
}

void TestShellOpen::closingRemovesTheSocket()
{
    CShellOpenServer server;
    QVERIFY(server.Listen());
    QVERIFY(S_ISSOCK(modeOf(socketPath())));
    server.Close();
    QCOMPARE(modeOf(socketPath()), mode_t(0));
}

void TestShellOpen::theEditorServesAndNeverHandsToItself()
{
    const QByteArray file = makeFile(*m_pFiles, QStringLiteral("own.mat"));
    QVERIFY(!m_app.HandOverShellOpen(file.constData())); // shell open not enabled yet
    m_app.EnableShellOpen();
    QVERIFY(S_ISSOCK(modeOf(socketPath())));
    QVERIFY(!m_app.HandOverShellOpen(file.constData()));
    QVERIFY(!m_app.ShellOpenHandedOver());
    CHandOver handOver(file);
    QTRY_VERIFY(handOver.done());
    QVERIFY(handOver.result());
    QTRY_COMPARE(m_app.m_opened, QStringList { QFile::decodeName(file) });
}

QTEST_GUILESS_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
