#include "platform/shell/ShellOpen.h"

#include "platform/shell/OpenRequest.h"
#include "platform/core/Resource.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kAckTimeoutMs = 5000;
constexpr qint64 kReadChunk = 4096;
constexpr int kWaitTickMs = 50;
constexpr int kWatchTickMs = 1000;

// A real directory of this user's that nobody else can enter or list.
bool isPrivateFolder(const std::string &strPath)
{
    struct stat info {};
    return ::lstat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The peer's uid must be ours: the folder's mode keeps others out, this checks it again.
bool peerIsSameUser(qintptr nDescriptor)
{
    const int nSocket = static_cast<int>(nDescriptor);
    struct ucred credentials {};
    socklen_t nLength = sizeof(credentials);
    return nSocket >= 0 && ::getsockopt(nSocket, SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) == 0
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
    struct stat info {};
    return ::stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(strPath.c_str(), R_OK) == 0;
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
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(strKey), QCryptographicHash::Sha256).toHex().left(32);
    return strKind + "-h" + digest.toStdString();
}

// A function's own static: the application object, a global itself, sets it before main().
CShellOpenServer::OpenHandler &openHandler()
{
    static CShellOpenServer::OpenHandler handler;
    return handler;
}

void drop(QLocalSocket *pSocket)
{
    pSocket->abort();
    pSocket->deleteLater();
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

} // namespace

struct CShellOpenServer::Impl
{
    Impl();

    QPointer<QLocalServer> pServer;
    std::deque<QPointer<QLocalSocket>> connections; // oldest first
    std::deque<std::string> pendingPaths;
    bool bOpening = false;
    QTimer wait;             // ticks while openings wait for a modal loop to end
    int nWaitLevel = 0;      // the deepest event loop seen while waiting
    bool bQuietTick = false; // the last tick found nothing modal
    QTimer watch;            // finds a server that the system closed

    bool Open();
    void Accept();
    void Serve(QLocalSocket *pSocket, const std::shared_ptr<COpenRequestReader> &pReader);
    void OpenPending();
    void WaitTick();
};

CShellOpenServer::Impl::Impl()
{
    QObject::connect(&wait, &QTimer::timeout, [this] { WaitTick(); });
    // QLocalServer closes itself, socket file and all, when accept fails (no descriptor
    // left): until it listens again later starts would open editors of their own.
    QObject::connect(&watch, &QTimer::timeout, [this] {
        if (pServer && !pServer->isListening())
            Open();
    });
}

bool CShellOpenServer::Impl::Open()
{
    const std::string strSocketPath = SocketPath(true);
    if (strSocketPath.empty())
        return false;
    const QString strSocket = QFile::decodeName(strSocketPath.c_str());
    QLocalSocket probe;
    probe.connectToServer(strSocket);
    if (probe.waitForConnected(kConnectTimeoutMs))
        return false; // another editor of ours serves
    // Nobody answers: what lies there is a killed editor's socket, in our private folder.
    QLocalServer::removeServer(strSocket);

    auto pNew = std::make_unique<QLocalServer>(QCoreApplication::instance());
    pNew->setSocketOptions(QLocalServer::UserAccessOption);
    if (!pNew->listen(strSocket))
        return false;
    ::chmod(strSocketPath.c_str(), 0600);
    delete pServer.data();
    pServer = pNew.release();
    QObject::connect(pServer, &QLocalServer::newConnection, pServer, [this] { Accept(); });
    watch.start(kWatchTickMs);
    return true;
}

void CShellOpenServer::Impl::Accept()
{
    while (QLocalSocket *pSocket = pServer ? pServer->nextPendingConnection() : nullptr) {
        if (!peerIsSameUser(pSocket->socketDescriptor())) {
            drop(pSocket);
            continue;
        }
        // Idle connections must not use up the descriptors: the oldest gives way. A start
        // sends its request at once, so the one that waits longest is the least likely one.
        connections.erase(std::remove(connections.begin(), connections.end(), nullptr), connections.end());
        while (connections.size() >= static_cast<std::size_t>(kMaxConnections)) {
            drop(connections.front());
            connections.pop_front();
        }
        connections.emplace_back(pSocket);
        auto *pIdle = new QTimer(pSocket);
        pIdle->setSingleShot(true);
        QObject::connect(pIdle, &QTimer::timeout, pSocket, [pSocket] { drop(pSocket); });
        pIdle->start(kIdleMs);
        pSocket->setReadBufferSize(kReadChunk * 4);
        auto pReader = std::make_shared<COpenRequestReader>();
        QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket, [this, pSocket, pReader, pIdle] {
            pIdle->start();
            Serve(pSocket, pReader);
        });
        QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        Serve(pSocket, pReader);
    }
}

void CShellOpenServer::Impl::Serve(QLocalSocket *pSocket, const std::shared_ptr<COpenRequestReader> &pReader)
{
    char buffer[kReadChunk];
    qint64 nRead = 0;
    while ((nRead = pSocket->read(buffer, sizeof(buffer))) > 0) {
        pReader->Feed(buffer, static_cast<std::size_t>(nRead));
        std::string strRequested;
        // Acknowledged is what will be opened: a start whose request finds the queue full,
        // or names no file that can be read, hears nothing and opens the file itself.
        while (pReader->TakeRequest(strRequested)) {
            if (pendingPaths.size() < kMaxPendingRequests && isReadableFile(strRequested)) {
                pendingPaths.push_back(strRequested);
                pSocket->write(kOpenRequestAck, sizeof(kOpenRequestAck));
            }
        }
    }
    pSocket->flush();
    if (!pendingPaths.empty() && !bOpening)
        QTimer::singleShot(0, pServer, [this] { OpenPending(); });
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

CShellOpenServer::CShellOpenServer() : m_pImpl(new Impl) { }

void CShellOpenServer::SetOpenHandler(OpenHandler handler)
{
    openHandler() = std::move(handler);
}

CShellOpenServer::~CShellOpenServer()
{
    Close();
}

std::string CShellOpenServer::DisplayKey(const std::string &strPlatform, const std::string &strDisplay)
{
    if (strPlatform == "xcb")
        return shortened("x11", x11Key(strDisplay));
    if (strPlatform.compare(0, 7, "wayland") == 0)
        return shortened("wayland", "wayland-" + fileNameSafe(strDisplay.empty() ? "wayland-0" : strDisplay));
    return std::string();
}

std::string CShellOpenServer::SocketPath(bool bMakeFolder)
{
    const std::string strApp = AfxLoadString(AFX_IDS_APP_TITLE);
    const std::string strKey = displayKey();
    if (strApp.empty() || strKey.empty())
        return std::string();
    const std::string strRuntime = qgetenv("XDG_RUNTIME_DIR").toStdString();
    if (!strRuntime.empty() && (strRuntime.front() != '/' || !isPrivateFolder(strRuntime)))
        return std::string();
    const std::string strFolder = strRuntime.empty()
                                      ? "/tmp/" + strApp + '-' + std::to_string(::geteuid())
                                      : strRuntime + '/' + strApp;
    // Whether mkdir made the folder or found one, only a private folder of ours will do.
    if (bMakeFolder)
        ::mkdir(strFolder.c_str(), 0700);
    return isPrivateFolder(strFolder) ? strFolder + "/shell-open-" + strKey : std::string();
}

BOOL CShellOpenServer::Listen()
{
    return IsListening() || m_pImpl->Open();
}

BOOL CShellOpenServer::IsListening() const
{
    return m_pImpl->pServer && m_pImpl->pServer->isListening();
}

void CShellOpenServer::Close()
{
    m_pImpl->watch.stop();
    m_pImpl->wait.stop();
    delete m_pImpl->pServer.data(); // its connections, its children, and the socket file go too
    m_pImpl->pendingPaths.clear();
}

BOOL CShellOpenServer::HandOver(const std::string &strFileName)
{
    if (!isReadableFile(strFileName))
        return FALSE; // the start itself reports what cannot be opened
    const QString strAbsolute = QFileInfo(QFile::decodeName(strFileName.c_str())).absoluteFilePath();
    const std::string strMessage = FormatOpenRequest(QFile::encodeName(strAbsolute).toStdString());
    const std::string strPath = SocketPath(false);
    if (strMessage.empty() || strPath.empty())
        return FALSE;

    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(strPath.c_str()));
    if (!socket.waitForConnected(kConnectTimeoutMs) || !peerIsSameUser(socket.socketDescriptor()))
        return FALSE;
    socket.write(strMessage.data(), static_cast<qint64>(strMessage.size()));
    // Waiting to read also sends what is still to be written.
    const qint64 nAck = sizeof(kOpenRequestAck);
    QByteArray reply;
    const QDeadlineTimer deadline(kAckTimeoutMs);
    while (reply.size() < nAck
           && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        reply += socket.read(nAck - reply.size());
    return reply == QByteArray(kOpenRequestAck, nAck) ? TRUE : FALSE;
}
