#include "platform/shell/ShellOpen.h"

#include "platform/shell/OpenRequest.h"
#include "platform/shell/ShellOpen_p.h"
#include "platform/shell/ShellSocket_p.h"
#include "platform/core/Printf.h"
#include "platform/core/Resource.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kAckTimeoutMs = 5000;
constexpr std::size_t kReadChunk = 4096;
constexpr int kChunksPerTurn = 4;
constexpr int kBacklog = 50;
constexpr int kWaitTickMs = 50;
constexpr int kWatchTickMs = 1000;

// A real directory of this user's that nobody else can enter or list.
bool isPrivateFolder(const std::string &strPath)
{
    struct stat info
    {};
    return ::lstat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The peer's uid must be ours: the folder's mode keeps others out, this checks it again.
bool peerIsSameUser(const CDescriptor &socket)
{
    struct ucred credentials
    {};
    socklen_t nLength = sizeof(credentials);
    return socket.IsValid()
        && ::getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) == 0
        && credentials.uid == ::geteuid();
}

// Openings wait while the user is in a modal dialog or a pop-up menu: what the dialog's
// caller does once it returns must not land on a document opened under it.
// Asked of the GUI library's windows, not its widgets, so that the room needs no widgets.
bool userIsInModalLoop()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    if (QGuiApplication::modalWindow())
        return true;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWindow *pWindow) {
        return pWindow->type() == Qt::Popup && pWindow->isVisible();
    });
}

bool isReadableFile(const std::string &strPath)
{
    struct stat info
    {};
    return ::stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ::access(strPath.c_str(), R_OK) == 0;
}

// Letters, digits, '.' and '-' stand; every other byte becomes "_XX", so that two names
// never meet in one file name.
std::string fileNameSafe(const std::string &strText)
{
    return QByteArray::fromStdString(strText).toPercentEncoding({}, "_~", '_').toStdString();
}

// Past this a socket path no longer fits sockaddr_un below a usual runtime folder.
constexpr std::size_t kMaxKeyLength = 48;

std::string shortened(const std::string &strKind, const std::string &strKey)
{
    if (strKey.size() <= kMaxKeyLength)
        return strKey;
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray::fromStdString(strKey), QCryptographicHash::Sha256)
              .toHex()
              .left(32);
    return strKind + "-h" + digest.toStdString();
}

// Read by the tests through ShellOpen_p.h; the hand-over counts on its own thread.
std::atomic<int> g_nWaitTicks{ 0 };
std::atomic<int> g_nFullBacklogTries{ 0 };

// A function's own static: the application object, a global itself, sets it before main().
CShellOpenServer::OpenHandler &openHandler()
{
    static CShellOpenServer::OpenHandler handler;
    return handler;
}

CDescriptor newSocket()
{
    return CDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

bool connectTo(const CDescriptor &socket, const sockaddr_un &address)
{
    return ::connect(socket.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address))
        == 0;
}

// strPath as a socket address; false when it is empty or too long for one.
bool socketAddress(const std::string &strPath, sockaddr_un &address)
{
    address = sockaddr_un{};
    if (strPath.empty() || strPath.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, strPath.c_str(), strPath.size() + 1);
    return true;
}

// Whether an editor listens at address: a connection is taken, or waits for room in a
// backlog that is full. Without a socket to ask with there is no telling, and the answer is
// yes: the file at address may be a running editor's, which a no would remove.
bool probeListener(const sockaddr_un &address)
{
    const CDescriptor socket = newSocket();
    return !socket.IsValid() || connectTo(socket, address) || errno == EAGAIN
        || errno == EINPROGRESS;
}

// A connection to the listener at address within the deadline; none when none is had. A full
// backlog is waited out, as a busy editor takes its connections soon.
CDescriptor connectWithin(const sockaddr_un &address, const QDeadlineTimer &deadline)
{
    for (;;) {
        CDescriptor socket = newSocket();
        if (!socket.IsValid() || connectTo(socket, address))
            return socket;
        if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
            return CDescriptor();
        if (errno == EAGAIN)
            ++g_nFullBacklogTries;
        QThread::msleep(10);
    }
}

// "[host]:N[.screen]" as "x11-N[-host]": the screens of one display are one server's.
std::string x11Key(const std::string &strDisplay)
{
    const std::size_t nColon = strDisplay.rfind(':');
    const std::string strNumber = nColon == std::string::npos
        ? std::string()
        : strDisplay.substr(nColon + 1, strDisplay.find('.', nColon) - nColon - 1);
    if (strNumber.empty() || strNumber.size() > 9
        || strNumber.find_first_not_of("0123456789") != std::string::npos)
        return "x11-" + fileNameSafe(strDisplay);
    const std::string strHost = strDisplay.substr(0, nColon);
    std::string strKey = "x11-" + std::to_string(std::stoi(strNumber));
    if (!strHost.empty() && strHost != "unix")
        strKey += '-' + fileNameSafe(strHost);
    return strKey;
}

std::string displayKey()
{
    // The platform this process runs on; without a GUI application (tests of the socket
    // alone) the one the environment would give it.
    std::string strPlatform;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        strPlatform = QGuiApplication::platformName().toStdString();
    else if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        // A list ("xcb;wayland", as the window-system choice sets it) is tried in order: the
        // first is the one a reachable display gets.
        strPlatform = qgetenv("QT_QPA_PLATFORM").split(';').first().toStdString();
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        strPlatform = "xcb";
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        strPlatform = "wayland";
    const char *pszVariable = strPlatform == "xcb" ? "DISPLAY" : "WAYLAND_DISPLAY";
    return CShellOpenServer::DisplayKey(strPlatform, qgetenv(pszVariable).toStdString());
}

// The socket's path by the scheme in the header, or empty with strRefused naming the folder
// that is not a private one of ours (empty too where no display or name asks for a socket).
std::string socketPath(bool bMakeFolder, std::string &strRefused)
{
    strRefused.clear();
    const std::string strApp = AfxLoadString(AFX_IDS_APP_TITLE);
    const std::string strKey = displayKey();
    if (strApp.empty() || strKey.empty())
        return std::string();
    const std::string strRuntime = qgetenv("XDG_RUNTIME_DIR").toStdString();
    if (!strRuntime.empty() && (strRuntime.front() != '/' || !isPrivateFolder(strRuntime))) {
        strRefused = strRuntime;
        return std::string();
    }
    const std::string strFolder = strRuntime.empty()
        ? "/tmp/" + strApp + '-' + std::to_string(::geteuid())
        : strRuntime + '/' + strApp;
    // Whether mkdir made the folder or found one, only a private folder of ours will do.
    if (bMakeFolder)
        ::mkdir(strFolder.c_str(), 0700);
    if (!isPrivateFolder(strFolder)) {
        strRefused = strFolder;
        return std::string();
    }
    return strFolder + "/shell-open-" + strKey;
}

} // namespace

// One peer's connection: its descriptor, its watcher, its reader and its idle clock.
struct CShellOpenConnection
{
    explicit CShellOpenConnection(CDescriptor peer)
        : socket(std::move(peer)),
          notifier(socket.Get(), QSocketNotifier::Read)
    {
    }

    CDescriptor socket; // closes after the notifier that watches it has gone
    QSocketNotifier notifier;
    QTimer idle;
    COpenRequestReader reader;
};

struct CShellOpenServer::Impl
{
    Impl();
    ~Impl() { StopListening(); }

    CDescriptor listener;
    std::string strListenPath;
    std::unique_ptr<QSocketNotifier> pListenNotifier;
    bool bServing = false; // Open() succeeded and Close() has not come since
    std::deque<std::unique_ptr<CShellOpenConnection>> connections; // oldest first
    std::deque<std::string> pendingPaths;
    bool bOpening = false;
    QTimer wait;             // ticks while openings wait for a modal loop to end
    int nWaitLevel = 0;      // the deepest event loop seen while waiting
    bool bQuietTick = false; // the last tick found nothing modal
    QTimer watch;            // finds a server that the system closed
    bool bRefusalSaid = false;

    bool Open();
    void StopListening();
    void Accept();
    CShellOpenConnection *AddConnection(CDescriptor peer);
    void Serve(CShellOpenConnection *pConnection);
    // Queues the requests that the connection has read in full; false when its peer has gone.
    bool TakeRequests(CShellOpenConnection *pConnection);
    void Drop(CShellOpenConnection *pConnection);
    void OpenPending();
    void WaitTick();
};

CShellOpenServer::Impl::Impl()
{
    wait.callOnTimeout([this] { WaitTick(); });
    // A server whose accept failed (no descriptor left) has closed, socket file and all:
    // until it listens again later starts would open editors of their own.
    watch.callOnTimeout([this] {
        if (bServing && !listener.IsValid())
            Open();
    });
}

bool CShellOpenServer::Impl::Open()
{
    std::string strRefused;
    const std::string strSocketPath = socketPath(true, strRefused);
    // Said once, at the start: another user may have made the folder first (a /tmp name is
    // anyone's to take), and without a word every start quietly opens a window of its own.
    if (!strRefused.empty() && !bRefusalSaid) {
        bRefusalSaid = true;
        AfxPrintErrorLine("the hand-over folder '" + strRefused
                          + "' is not this user's own with mode 0700: each start opens its own "
                            "editor");
    }
    sockaddr_un address{};
    if (!socketAddress(strSocketPath, address) || probeListener(address))
        return false; // another editor of ours serves, or nothing can ask
    // Nobody answers: what lies there is a killed editor's socket, in our private folder.
    ::unlink(strSocketPath.c_str());

    CDescriptor socket = newSocket();
    if (!socket.IsValid()
        || ::bind(socket.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::chmod(strSocketPath.c_str(), 0600) != 0 || ::listen(socket.Get(), kBacklog) != 0)
        return false;
    StopListening();
    listener = std::move(socket);
    strListenPath = strSocketPath;
    pListenNotifier = std::make_unique<QSocketNotifier>(listener.Get(), QSocketNotifier::Read);
    QObject::connect(pListenNotifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
    bServing = true;
    watch.start(kWatchTickMs);
    return true;
}

void CShellOpenServer::Impl::StopListening()
{
    pListenNotifier.reset();
    if (listener.IsValid()) {
        listener.Reset();
        ::unlink(strListenPath.c_str());
    }
    strListenPath.clear();
}

void CShellOpenServer::Impl::Accept()
{
    while (listener.IsValid()) {
        CDescriptor peer(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.IsValid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors or memory the listener would wake us for ever: it closes,
            // and the watch opens it again.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                StopListening();
            return;
        }
        if (peerIsSameUser(peer))
            Serve(AddConnection(std::move(peer)));
    }
}

CShellOpenConnection *CShellOpenServer::Impl::AddConnection(CDescriptor peer)
{
    // Idle connections must not use up the descriptors: the oldest gives way. A start sends
    // its request at once, so the one that waits longest is the least likely one.
    while (connections.size() >= static_cast<std::size_t>(kMaxConnections))
        connections.pop_front();
    connections.push_back(std::make_unique<CShellOpenConnection>(std::move(peer)));
    CShellOpenConnection *pConnection = connections.back().get();
    pConnection->idle.setSingleShot(true);
    pConnection->idle.callOnTimeout([this, pConnection] { Drop(pConnection); });
    pConnection->idle.start(kIdleMs);
    QObject::connect(&pConnection->notifier, &QSocketNotifier::activated, [this, pConnection] {
        pConnection->idle.start();
        Serve(pConnection);
    });
    return pConnection;
}

void CShellOpenServer::Impl::Drop(CShellOpenConnection *pConnection)
{
    const auto it
        = std::find_if(connections.begin(), connections.end(),
                       [pConnection](const auto &pEach) { return pEach.get() == pConnection; });
    if (it == connections.end())
        return;
    // Not inside its own notifier's or timer's signal: the object goes once that returns.
    pConnection->notifier.setEnabled(false);
    pConnection->idle.stop();
    QTimer::singleShot(0, [pOwned = std::shared_ptr<CShellOpenConnection>(std::move(*it))] {});
    connections.erase(it);
}

void CShellOpenServer::Impl::Serve(CShellOpenConnection *pConnection)
{
    // A few chunks a turn, so that one peer that never stops sending does not hold the
    // editor: the notifier comes again for the rest.
    char buffer[kReadChunk];
    bool bEnded = false;
    for (int nChunk = 0; nChunk < kChunksPerTurn; ++nChunk) {
        const ssize_t nRead
            = ::recv(pConnection->socket.Get(), buffer, sizeof(buffer), MSG_DONTWAIT);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0) {
            bEnded = nRead == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        pConnection->reader.Feed(buffer, static_cast<std::size_t>(nRead));
        bEnded = !TakeRequests(pConnection);
        if (bEnded)
            break;
    }
    if (bEnded)
        Drop(pConnection);
    if (!pendingPaths.empty() && !bOpening)
        QTimer::singleShot(0, &watch, [this] { OpenPending(); });
}

bool CShellOpenServer::Impl::TakeRequests(CShellOpenConnection *pConnection)
{
    std::string strRequested;
    // Acknowledged is what will be opened: a start whose request finds the queue full, or
    // names no file that can be read, hears nothing and opens the file itself.
    while (pConnection->reader.TakeRequest(strRequested)) {
        if (pendingPaths.size() >= kMaxPendingRequests || !isReadableFile(strRequested))
            continue;
        // Two bytes into an empty socket buffer: a peer that reads nothing back fills it only
        // after thousands of requests, which the queue never takes. A peer that has closed
        // takes no answer: it is no longer waiting, so it has opened the file itself or given
        // up, and nothing of its is opened.
        if (::send(pConnection->socket.Get(), kOpenRequestAck, sizeof(kOpenRequestAck),
                   MSG_DONTWAIT | MSG_NOSIGNAL)
            != static_cast<ssize_t>(sizeof(kOpenRequestAck)))
            return false;
        pendingPaths.push_back(strRequested);
    }
    return true;
}

void CShellOpenServer::Impl::OpenPending()
{
    // An opening may run a message box's loop, in which further requests arrive: they wait in
    // the queue for this loop rather than open inside the one before.
    if (bOpening || wait.isActive())
        return;
    bOpening = true;
    while (!pendingPaths.empty()) {
        if (userIsInModalLoop()) {
            nWaitLevel = QThread::currentThread()->loopLevel();
            bQuietTick = false;
            wait.start(kWaitTickMs);
            break;
        }
        const std::string strOpen = pendingPaths.front();
        pendingPaths.pop_front();
        if (openHandler())
            openHandler()(strOpen);
    }
    bOpening = false;
}

void CShellOpenServer::Impl::WaitTick()
{
    ++g_nWaitTicks;
    const int nLevel = QThread::currentThread()->loopLevel();
    if (userIsInModalLoop()) {
        nWaitLevel = qMax(nWaitLevel, nLevel);
        bQuietTick = false;
        return;
    }
    // The dialog has gone, but its loop may still be unwinding to the code that opened it,
    // which acts on the dialog's answer: open once back below that loop, or else (a dialog
    // without a loop of its own) a tick later.
    if (nLevel >= nWaitLevel && !bQuietTick) {
        bQuietTick = true;
        return;
    }
    wait.stop();
    OpenPending();
}

int AfxShellOpenWaitTicks() { return g_nWaitTicks; }

int AfxShellOpenFullBacklogTries() { return g_nFullBacklogTries; }

CShellOpenServer::CShellOpenServer()
    : m_pImpl(new Impl)
{
}

void CShellOpenServer::SetOpenHandler(OpenHandler handler) { openHandler() = std::move(handler); }

CShellOpenServer::~CShellOpenServer() { Close(); }

std::string CShellOpenServer::DisplayKey(const std::string &strPlatform,
                                         const std::string &strDisplay)
{
    if (strPlatform == "xcb")
        return shortened("x11", x11Key(strDisplay));
    if (strPlatform.compare(0, 7, "wayland") == 0)
        return shortened("wayland",
                         "wayland-" + fileNameSafe(strDisplay.empty() ? "wayland-0" : strDisplay));
    return std::string();
}

std::string CShellOpenServer::SocketPath(bool bMakeFolder)
{
    std::string strRefused;
    return socketPath(bMakeFolder, strRefused);
}

BOOL CShellOpenServer::Listen() { return IsListening() || m_pImpl->Open(); }

BOOL CShellOpenServer::IsListening() const { return m_pImpl->listener.IsValid(); }

void CShellOpenServer::Close()
{
    m_pImpl->watch.stop();
    m_pImpl->wait.stop();
    m_pImpl->bServing = false;
    m_pImpl->connections.clear();
    m_pImpl->StopListening(); // the socket file goes too
    m_pImpl->pendingPaths.clear();
}

BOOL CShellOpenServer::HandOver(const std::string &strFileName)
{
    if (!isReadableFile(strFileName))
        return FALSE; // the start itself reports what cannot be opened
    const QString strAbsolute
        = QFileInfo(QFile::decodeName(strFileName.c_str())).absoluteFilePath();
    const std::string strMessage = FormatOpenRequest(QFile::encodeName(strAbsolute).toStdString());
    sockaddr_un address{};
    if (strMessage.empty() || !socketAddress(SocketPath(false), address))
        return FALSE;
    const CDescriptor socket = connectWithin(address, QDeadlineTimer(kConnectTimeoutMs));
    if (!peerIsSameUser(socket))
        return FALSE;
    const QDeadlineTimer deadline(kAckTimeoutMs);
    char reply[sizeof(kOpenRequestAck)];
    return SendAll(socket, strMessage.data(), strMessage.size(), deadline)
            && ReceiveAll(socket, reply, sizeof(reply), deadline)
            && std::memcmp(reply, kOpenRequestAck, sizeof(reply)) == 0
        ? TRUE
        : FALSE;
}
