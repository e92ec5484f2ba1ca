#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include "ChildWait.h"
#include "TempFolders.h"
#include "XServer.h"

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Last: Xlib's macros (None, Status, Bool) would otherwise rename what Qt's headers declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A sanitizer build on a loaded machine takes seconds to show its window; the wait is not
// retried, and a child that dies ends it at once.
constexpr int kStartMs = 20000;
// How long a new window size is given to be drawn before the next one comes.
constexpr int kRedrawMs = 300;

QProcessEnvironment environmentFor(const QString &strDisplay, const QTemporaryDir &runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    return environment;
}

// True once the editor has shown a window on strDisplay.
bool editorWindowShown(const QString &strDisplay)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    search.setProcessEnvironment(environment);
    search.start(QStringLiteral("xdotool"),
                 { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--name"), QStringLiteral("velto") });
    return search.waitForFinished(10000) && search.exitCode() == 0
        && !search.readAllStandardOutput().trimmed().isEmpty();
}

// True once the screen of strDisplay shows the preview's first frame: the start-up material's
// green, which nothing else on the screen has.
bool previewDrawn(const QString &strDisplay)
{
    Display *pDisplay = XOpenDisplay(strDisplay.toLatin1().constData());
    if (!pDisplay)
        return false;
    const Window root = DefaultRootWindow(pDisplay);
    XWindowAttributes attributes{};
    bool bGreen = false;
    if (XGetWindowAttributes(pDisplay, root, &attributes)) {
        XImage *pImage = XGetImage(pDisplay, root, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        for (int y = 0; pImage && y < pImage->height && !bGreen; y += 2) {
            for (int x = 0; x < pImage->width && !bGreen; x += 2) {
                const unsigned long nPixel = XGetPixel(pImage, x, y);
                const int nRed = static_cast<int>((nPixel >> 16) & 0xff);
                const int nGreen = static_cast<int>((nPixel >> 8) & 0xff);
                const int nBlue = static_cast<int>(nPixel & 0xff);
                bGreen = nGreen > nRed + 60 && nGreen > nBlue + 60;
            }
        }
        if (pImage)
            XDestroyImage(pImage);
    }
    XCloseDisplay(pDisplay);
    return bGreen;
}

// Empty once the editor, started with environment, shows its window on server's display;
// else why not, with the server's state.
QString startShown(QProcess &editor, const QProcessEnvironment &environment, XServer &server)
{
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    if (!editor.waitForStarted())
        return QStringLiteral("the editor did not start: ") + editor.errorString();
    const QString strWhy = waitWhileRunning(
        editor, [&server]() { return editorWindowShown(server.display()); }, kStartMs);
    return strWhy.isEmpty() ? strWhy : strWhy + QStringLiteral("\n") + server.statusText();
}

// Empty once the editor has ended as a lost display ends it: status 1 and one line of its
// own. Events are processed while it waits, so a relay in this process goes on passing bytes.
QString whyNotEndedForLostDisplay(QProcess &editor)
{
    if (!QTest::qWaitFor([&editor]() { return editor.state() == QProcess::NotRunning; }, 30000))
        return QStringLiteral("the editor still runs");
    const QString strError = QString::fromLocal8Bit(editor.readAllStandardError());
    // A signal's number is the exit code of a crashed child.
    if (editor.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("ended by signal %1; stderr: %2")
            .arg(editor.exitCode())
            .arg(strError);
    if (editor.exitCode() != 1
        || strError != QLatin1String("velto: the connection to the display was lost\n"))
        return QStringLiteral("ended with status %1; stderr: %2")
            .arg(editor.exitCode())
            .arg(strError);
    return QString();
}

// A display of its own that passes every byte on to a real server, and that can stop taking
// its clients' requests while it still passes on the server's events: a client's next write
// then meets a closed socket before any read of it sees the end. That is how a server that
// dies while the editor draws looks to the editor.
class XRelay
{
public:
    explicit XRelay(const QString &strTarget)
        : m_upstream(QByteArray("/tmp/.X11-unix/X") + strTarget.mid(1).toLatin1())
    {
        for (int nDisplay = 4200; nDisplay < 4300 && m_nListen < 0; ++nDisplay) {
            const QByteArray lock = "/tmp/.X" + QByteArray::number(nDisplay) + "-lock";
            const int nLock = ::open(lock.constData(), O_CREAT | O_EXCL | O_WRONLY, 0444);
            if (nLock < 0)
                continue;
            ::close(nLock);
            const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(nDisplay);
            const int nListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = addressOf(path);
            if (::bind(nListen, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
                || ::listen(nListen, 8) != 0) {
                ::close(nListen);
                ::unlink(lock.constData());
                continue;
            }
            m_nListen = nListen;
            m_lock = lock;
            m_path = path;
            m_strDisplay = QStringLiteral(":%1").arg(nDisplay);
        }
        if (m_nListen < 0)
            return;
        m_pAccept = std::make_unique<QSocketNotifier>(m_nListen, QSocketNotifier::Read);
        QObject::connect(m_pAccept.get(), &QSocketNotifier::activated, [this] { accept(); });
    }
    ~XRelay()
    {
        m_pairs.clear();
        m_pAccept.reset();
        if (m_nListen >= 0) {
            ::close(m_nListen);
            ::unlink(m_path.constData());
            ::unlink(m_lock.constData());
        }
    }

    QString display() const { return m_strDisplay; }

    // From now on no request reaches the server, and a client that writes one is refused.
    void refuseRequests()
    {
        m_bRefusing = true;
        for (const std::unique_ptr<Pair> &pPair : m_pairs) {
            pPair->pFromClient->setEnabled(false);
            ::shutdown(pPair->nClient, SHUT_RD);
        }
    }

    // The server's end: whatever a client reads next is the end of its connection.
    void close() { m_pairs.clear(); }

private:
    struct Pair
    {
        int nClient = -1;
        int nServer = -1;
        std::unique_ptr<QSocketNotifier> pFromClient;
        std::unique_ptr<QSocketNotifier> pFromServer;
        ~Pair()
        {
            pFromClient.reset();
            pFromServer.reset();
            ::close(nClient);
            ::close(nServer);
        }
    };

    static sockaddr_un addressOf(const QByteArray &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        return address;
    }

    // Copies what nFrom has to nTo; false once nFrom has ended or nTo is gone.
    static bool pass(int nFrom, int nTo)
    {
        char buffer[65536];
        const ssize_t nRead = ::read(nFrom, buffer, sizeof(buffer));
        if (nRead <= 0)
            return false;
        for (ssize_t nDone = 0; nDone < nRead;) {
            const ssize_t nWritten
                = ::send(nTo, buffer + nDone, size_t(nRead - nDone), MSG_NOSIGNAL);
            if (nWritten <= 0)
                return false;
            nDone += nWritten;
        }
        return true;
    }

    void accept()
    {
        auto pPair = std::make_unique<Pair>();
        pPair->nClient = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        pPair->nServer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(m_upstream);
        if (pPair->nClient < 0 || m_bRefusing
            || ::connect(pPair->nServer, reinterpret_cast<const sockaddr *>(&address),
                         sizeof(address))
                != 0)
            return;
        Pair *pRaw = pPair.get();
        pPair->pFromClient
            = std::make_unique<QSocketNotifier>(pPair->nClient, QSocketNotifier::Read);
        pPair->pFromServer
            = std::make_unique<QSocketNotifier>(pPair->nServer, QSocketNotifier::Read);
        QObject::connect(pPair->pFromClient.get(), &QSocketNotifier::activated, [pRaw] {
            if (!pass(pRaw->nClient, pRaw->nServer))
                pRaw->pFromClient->setEnabled(false);
        });
        QObject::connect(pPair->pFromServer.get(), &QSocketNotifier::activated, [pRaw] {
            if (!pass(pRaw->nServer, pRaw->nClient))
                pRaw->pFromServer->setEnabled(false);
        });
        m_pairs.push_back(std::move(pPair));
    }

    QByteArray m_upstream;
    QByteArray m_lock;
    QByteArray m_path;
    QString m_strDisplay;
    int m_nListen = -1;
    bool m_bRefusing = false;
    std::unique_ptr<QSocketNotifier> m_pAccept;
    std::vector<std::unique_ptr<Pair>> m_pairs;
};

} // namespace

// The display's end is not the editor's fault: it leaves with one line of its own (a start
// that never reached the display adds Qt's reason) and status 1, and neither aborts nor
// dumps core.
class TestDisplayLoss : public QObject
{
    Q_OBJECT

private slots:
    void serverGoingAwayEndsEditorInOneLine();
    void serverGoneWhileDrawingEndsEditorInOneLine();
    void unreachableDisplayIsOurLineThenQtsReason();
    void unreachableWaylandDisplayIsNamedWithItsPlatform();
};

void TestDisplayLoss::serverGoingAwayEndsEditorInOneLine()
{
    XServer server;
    QVERIFY2(!server.display().isEmpty(), qPrintable(server.errorText()));
    QTemporaryDir runtimeDir(runtimeTemp(QStringLiteral("displayloss-runtime")));
    QVERIFY(QFile::setPermissions(runtimeDir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));

    QProcess editor;
    const QString strWhy = startShown(editor, environmentFor(server.display(), runtimeDir), server);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));

    server.stop();

    const QString strEnd = whyNotEndedForLostDisplay(editor);
    QVERIFY2(strEnd.isEmpty(), qPrintable(strEnd));
}

void TestDisplayLoss::serverGoneWhileDrawingEndsEditorInOneLine()
{
    XServer server;
    QVERIFY2(!server.display().isEmpty(), qPrintable(server.errorText()));
    XRelay relay(server.display());
    QVERIFY2(!relay.display().isEmpty(), "no free display number for the relay");
    QTemporaryDir runtimeDir(runtimeTemp(QStringLiteral("displayloss-runtime")));
    QVERIFY(QFile::setPermissions(runtimeDir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));

    QProcess editor;
    QProcessEnvironment environment = environmentFor(relay.display(), runtimeDir);
    // Shared-memory images travel as descriptors, which a relay of bytes cannot pass on.
    environment.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
    const QString strWhy = startShown(editor, environment, server);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    // The start's own drawing done: its first frame is on the server's screen.
    const QString strNotDrawn = waitWhileRunning(
        editor, [&server]() { return previewDrawn(server.display()); }, kStartMs);
    QVERIFY2(strNotDrawn.isEmpty(), qPrintable(strNotDrawn));

    relay.refuseRequests();
    // New sizes make the editor lay out and draw, so it writes before anything it reads could
    // tell it the display has gone; an editor slower than all of them reads the end first.
    QProcessEnvironment toolEnvironment = QProcessEnvironment::systemEnvironment();
    toolEnvironment.insert(QStringLiteral("DISPLAY"), server.display());
    for (int i = 0; i < 10 && editor.state() == QProcess::Running; ++i) {
        QProcess resize;
        resize.setProcessEnvironment(toolEnvironment);
        const QString strSize = QString::number(640 + 20 * (i % 2));
        resize.start(QStringLiteral("xdotool"),
                     { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--name"), QStringLiteral("velto"),
                       QStringLiteral("windowsize"), QStringLiteral("%@"), strSize, strSize });
        QVERIFY(resize.waitForFinished(10000));
        // Time to lay out and draw the new size; an editor that meets the closed socket ends
        // sooner, and then no more sizes are sent.
        (void)QTest::qWaitFor([&editor]() { return editor.state() != QProcess::Running; },
                              kRedrawMs);
    }
    relay.close();

    const QString strEnd = whyNotEndedForLostDisplay(editor);
    QVERIFY2(strEnd.isEmpty(), qPrintable(strEnd));
}

void TestDisplayLoss::unreachableDisplayIsOurLineThenQtsReason()
{
    // A number no server has: not one just stopped, which a parallel run's server (they count
    // up from 0) can take at once, and which the editor would then reach.
    const int nDisplay = 59000;
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(nDisplay)));
    const QString strDisplay = QStringLiteral(":%1").arg(nDisplay);
    QTemporaryDir runtimeDir(runtimeTemp(QStringLiteral("displayloss-runtime")));

    QProcess editor;
    editor.setProcessEnvironment(environmentFor(strDisplay, runtimeDir));
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 1);
    // The program's line first, for a script that reads one; then what Qt held back, which
    // says which display it tried; not Qt's abort.
    const QList<QByteArray> lines = editor.readAllStandardError().split('\n');
    QCOMPARE(lines.value(0),
             "velto: cannot connect to the display " + strDisplay.toLatin1()
                 + " on the xcb platform");
    QVERIFY2(lines.contains("qt.qpa.xcb: could not connect to display " + strDisplay.toLatin1()),
             lines.join('\n').constData());
}

void TestDisplayLoss::unreachableWaylandDisplayIsNamedWithItsPlatform()
{
    QTemporaryDir runtimeDir(runtimeTemp(QStringLiteral("displayloss-runtime")));
    QProcessEnvironment environment = environmentFor(QString(), runtimeDir);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("none"));
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(VELTO_EXECUTABLE),
                 { QStringLiteral("-platform"), QStringLiteral("wayland") });
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitCode(), 1);
    const QList<QByteArray> lines = editor.readAllStandardError().split('\n');
    QCOMPARE(
        lines.value(0),
        QByteArray("velto: cannot connect to the Wayland display none on the wayland platform"));
}

QTEST_GUILESS_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
