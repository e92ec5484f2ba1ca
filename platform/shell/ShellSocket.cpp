/*
 * Repeats send() or recv() from where the last call stopped until the whole buffer has moved,
 * sleeping in poll() while the socket is not ready; one deadline bounds all the waits of a call.
 */
#include "platform/shell/ShellSocket_p.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace {

// After a call that moved nothing (n < 0): whether to call again, once the socket is ready.
bool mayTryAgain(const CDescriptor &socket, short nEvents, const QDeadlineTimer &deadline)
{
    if (errno == EINTR)
        return true;
    return (errno == EAGAIN || errno == EWOULDBLOCK) && WaitForSocket(socket, nEvents, deadline);
}

} // namespace

bool WaitForSocket(const CDescriptor &socket, short nEvents, const QDeadlineTimer &deadline)
{
    pollfd entry{ socket.Get(), nEvents, 0 };
    for (;;) {
        // Taken anew each turn, so signals do not lengthen the wait; a deadline that never expires
        // gives -1, which poll() takes as no timeout.
        const int nReady = ::poll(&entry, 1, static_cast<int>(deadline.remainingTime()));
        if (nReady < 0 && errno == EINTR)
            continue;
        // POLLERR or POLLHUP alone also makes poll() return 1, hence the look at revents.
        return nReady == 1 && (entry.revents & nEvents) != 0;
    }
}

bool SendAll(const CDescriptor &socket, const char *pData, std::size_t nSize,
             const QDeadlineTimer &deadline)
{
    std::size_t nSent = 0;
    while (nSent < nSize) {
        // Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE, which by default ends
        // the process.
        const ssize_t n = ::send(socket.Get(), pData + nSent, nSize - nSent, MSG_NOSIGNAL);
        if (n > 0)
            nSent += static_cast<std::size_t>(n);
        else if (n < 0 && !mayTryAgain(socket, POLLOUT, deadline))
            return false;
    }
    return true;
}

bool ReceiveAll(const CDescriptor &socket, char *pBuffer, std::size_t nSize,
                const QDeadlineTimer &deadline)
{
    std::size_t nReceived = 0;
    while (nReceived < nSize) {
        // 0 means the peer ended the stream; errno is not set then, so mayTryAgain() must not be
        // asked.
        const ssize_t n = ::recv(socket.Get(), pBuffer + nReceived, nSize - nReceived, 0);
        if (n > 0)
            nReceived += static_cast<std::size_t>(n);
        else if (n == 0 || !mayTryAgain(socket, POLLIN, deadline))
            return false;
    }
    return true;
}
