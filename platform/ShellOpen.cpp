/*
 * Lets a second start pass its file to the editor already running, over a local socket. In the
 * running editor, Listen binds the socket, Accept admits connections of the same user, and Serve
 * queues and acknowledges their requests. OpenPending then opens the queued paths one by one from
 * the event loop. In the second start, HandOver connects to the same path, sends one request and
 * waits for the acknowledgement. CWinApp joins the two: EnableShellOpen must come first, since
 * HandOverShellOpen does nothing until it has run.
 */
#include "platform/ShellOpen.h"

#include "platform/OpenRequest.h"
#include "platform/QtHandle.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <deque>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kAckTimeoutMs = 5000;
constexpr qint64 kReadChunk = 4096;

// A real directory of this user's that nobody else can enter or list.
bool isPrivateFolder(const std::string &strPath)
{
    // lstat does not follow links, so a symbolic link to a directory fails S_ISDIR. Mode 0700
    // passes the mask, while 0750 leaves 050 and fails.
    struct stat info {};
    return ::lstat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The peer's uid must be ours: the folder's mode keeps others out, this checks it again.
bool peerIsSameUser(qintptr nDescriptor)
{
#ifdef SO_PEERCRED
    struct ucred credentials {};
    socklen_t nLength = sizeof(credentials);
    if (nDescriptor < 0
        || ::getsockopt(static_cast<int>(nDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    return nDescriptor >= 0;
#endif
}

} // namespace

struct CShellOpenServer::Impl
{
    // The application is the server's parent and may delete it first; the QPointer then turns null
    // and Close and IsListening still work.
    QPointer<QLocalServer> pServer;
    std::deque<std::string> pendingPaths;
    bool bOpening = false;

    void Accept();
    void Serve(QLocalSocket *pSocket, const std::shared_ptr<COpenRequestReader> &pReader);
    void OpenPending();
};

void CShellOpenServer::Impl::Accept()
{
    // One newConnection signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket *pSocket = pServer ? pServer->nextPendingConnection() : nullptr) {
        if (!peerIsSameUser(pSocket->socketDescriptor())) {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        // At most 4096 * 4 = 16384 unread bytes are held for each connection.
        pSocket->setReadBufferSize(kReadChunk * 4);
        // The reader keeps a request that arrives in pieces between calls. The readyRead handler
        // shares its ownership, so it lives as long as that connection.
        auto pReader = std::make_shared<COpenRequestReader>();
        QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket,
                         [this, pSocket, pReader] { Serve(pSocket, pReader); });
        QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal would
        // announce them.
        Serve(pSocket, pReader);
    }
}

void CShellOpenServer::Impl::Serve(QLocalSocket *pSocket, const std::shared_ptr<COpenRequestReader> &pReader)
{
    char buffer[kReadChunk];
    qint64 nRead = 0;
    while ((nRead = pSocket->read(buffer, sizeof(buffer))) > 0) {
        pReader->Feed(buffer, static_cast<std::size_t>(nRead));
        std::string strPath;
        // Acknowledged is what will be opened: a start whose request finds the queue full
        // hears nothing and opens the file itself.
        while (pReader->TakeRequest(strPath)) {
            // Continues rather than breaks, so that the reader is emptied of whole requests even
            // when the queue is full.
            if (pendingPaths.size() >= kMaxPendingRequests)
                continue;
            pendingPaths.push_back(strPath);
            pSocket->write(kOpenRequestAck, sizeof(kOpenRequestAck));
        }
    }
    // The acknowledgement leaves before any opening starts, since an opening can outlast the 5000
    // ms the other side waits.
    pSocket->flush();
    // Opening is put off until the socket's handler has returned. Several such timers may be
    // pending; the later ones find the queue empty and do nothing. With pServer as context, none
    // fires after the server is gone.
    if (!pendingPaths.empty() && !bOpening)
        QTimer::singleShot(0, pServer, [this] { OpenPending(); });
}

void CShellOpenServer::Impl::OpenPending()
{
    // An opening may run a message box's loop, in which further requests arrive: they wait in
    // the queue for this loop rather than open inside the one before.
    if (bOpening)
        return;
    bOpening = true;
    while (!pendingPaths.empty()) {
        // Copied, because pop_front destroys the queued string. The queue is tested anew each
        // round, so requests added during an opening are served by this same loop.
        const std::string strPath = pendingPaths.front();
        pendingPaths.pop_front();
        CWinApp *pApp = AfxGetApp();
        if (!pApp)
            continue;
        pApp->OpenDocumentFile(strPath.c_str());
        if (QWidget *pWidget = AfxWidget(pApp->m_pMainWnd)) {
            pWidget->window()->raise();
            pWidget->window()->activateWindow();
        }
    }
    bOpening = false;
}

CShellOpenServer::CShellOpenServer() : m_pImpl(new Impl) { }

CShellOpenServer::~CShellOpenServer()
{
    // The server goes before m_pImpl, because its handlers use m_pImpl.
    Close();
    delete m_pImpl;
}

// Both sides work out the path on their own from the title, the environment and the uid, so two
// starts with different XDG_RUNTIME_DIR values do not meet. With title "App", uid 1000 and no
// runtime directory it is "/tmp/App-1000/shell-open".
std::string CShellOpenServer::SocketPath(bool bMakeFolder)
{
    const std::string strApp = AfxLoadString(AFX_IDS_APP_TITLE);
    if (strApp.empty())
        return std::string();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    std::string strFolder;
    if (!runtime.isEmpty()) {
        if (!runtime.startsWith('/') || !isPrivateFolder(runtime.toStdString()))
            return std::string();
        strFolder = runtime.toStdString() + '/' + strApp;
    } else {
        strFolder = "/tmp/" + strApp + '-' + std::to_string(::geteuid());
    }
    // EEXIST is accepted because an earlier run may have made the folder; the check that follows
    // decides whether what exists is usable.
    if (bMakeFolder && ::mkdir(strFolder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    if (!isPrivateFolder(strFolder))
        return std::string();
    return strFolder + "/shell-open";
}

BOOL CShellOpenServer::Listen()
{
    if (IsListening())
        return TRUE;
    const std::string strPath = SocketPath(true);
    if (strPath.empty())
        return FALSE;
    const QString strSocket = QFile::decodeName(QByteArray::fromStdString(strPath));
    {
        // The file's presence proves nothing, as a killed process leaves it behind; only an
        // answered connection shows a live server. The probe sends no request.
        QLocalSocket probe;
        probe.connectToServer(strSocket);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            probe.abort();
            return FALSE; // another editor of ours serves
        }
    }
    // Nobody answers: what lies there is a killed editor's socket, in our private folder.
    QLocalServer::removeServer(strSocket);

    auto *pServer = new QLocalServer(QCoreApplication::instance());
    // The option counts only when set before listen().
    pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!pServer->listen(strSocket)) {
        delete pServer;
        return FALSE;
    }
    ::chmod(strPath.c_str(), 0600);
    m_pImpl->pServer = pServer;
    QObject::connect(pServer, &QLocalServer::newConnection, pServer, [this] { m_pImpl->Accept(); });
    return TRUE;
}

BOOL CShellOpenServer::IsListening() const
{
    return m_pImpl->pServer && m_pImpl->pServer->isListening();
}

void CShellOpenServer::Close()
{
    // Deleting null is harmless, so Close may be called repeatedly. Accepted sockets are children
    // of the server and go with it.
    delete m_pImpl->pServer.data(); // closing removes the socket file
    m_pImpl->pendingPaths.clear();
}

BOOL CShellOpenServer::HandOver(const std::string &strFileName)
{
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(strFileName)));
    if (!file.isFile() || !file.isReadable())
        return FALSE; // the start itself reports what cannot be opened
    // The path is made absolute because the running editor may have another current directory.
    const std::string strMessage =
        FormatOpenRequest(QFile::encodeName(file.absoluteFilePath()).toStdString());
    const std::string strPath = SocketPath(false);
    if (strMessage.empty() || strPath.empty())
        return FALSE;

    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(QByteArray::fromStdString(strPath)));
    if (!socket.waitForConnected(kConnectTimeoutMs) || !peerIsSameUser(socket.socketDescriptor()))
        return FALSE;
    socket.write(strMessage.data(), static_cast<qint64>(strMessage.size()));
    QByteArray reply;
    // One deadline covers the whole exchange: if the first wait takes 1200 ms, 3800 ms remain for
    // the rest.
    const QDeadlineTimer deadline(kAckTimeoutMs);
    while (reply.size() < static_cast<qsizetype>(sizeof(kOpenRequestAck)) && !deadline.hasExpired()
           && socket.state() == QLocalSocket::ConnectedState) {
        // No event loop runs here, so these waits are what move the bytes.
        socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        // The reply may already have been read in during the write wait; waiting for new data
        // would then miss it. It may also come in pieces, so each read asks only for the bytes
        // still lacking.
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            reply += socket.read(static_cast<qint64>(sizeof(kOpenRequestAck)) - reply.size());
    }
    socket.abort();
    // A short or different reply counts as a refusal, and the caller goes on by itself.
    return reply == QByteArray(kOpenRequestAck, sizeof(kOpenRequestAck)) ? TRUE : FALSE;
}

void CWinApp::EnableShellOpen()
{
    m_bShellOpenEnabled = TRUE;
    if (!m_pShellOpenServer)
        m_pShellOpenServer = new CShellOpenServer;
    // The result is not needed: when another editor already serves, this fails, and the enabled
    // flag still lets HandOverShellOpen reach that editor.
    m_pShellOpenServer->Listen();
}

BOOL CWinApp::HandOverShellOpen(LPCSTR lpszFileName)
{
    // An editor that listens itself is the running one and would otherwise connect to its own
    // socket.
    if (!m_bShellOpenEnabled || !lpszFileName || !*lpszFileName
        || (m_pShellOpenServer && m_pShellOpenServer->IsListening()))
        return FALSE;
    if (!CShellOpenServer::HandOver(lpszFileName))
        return FALSE;
    // AfxWinMain reads this through ShellOpenHandedOver() and ends with status 0 when InitInstance
    // returns FALSE.
    m_bShellOpenHandedOver = TRUE;
    return TRUE;
}
