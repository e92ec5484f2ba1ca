#pragma once

// Open requests: the messages that a second start of the editor sends the running one over
// the shell-open socket, and the reading of them from untrusted bytes.
//
// Message format: the bytes "OPEN ", an absolute path (starting with '/', 1 to
// kMaxOpenPath bytes, any byte but NUL) and one NUL byte that ends the message. The server
// answers each well-formed request with kOpenRequestAck.
//
// COpenRequestReader offers:
//  - Feed(): any bytes, in chunks split anywhere; a chunk may hold parts of several messages.
//  - TakeRequest(): the paths of the well-formed requests, in the order they arrived.
// Leaves out on purpose:
//  - any other verb or form: a message that is not a well-formed request is dropped whole;
//  - long messages: one that grows past kMaxOpenMessage bytes without its NUL is dropped,
//    and so is everything up to the next NUL;
//  - floods: at most kMaxPendingRequests paths wait to be taken; later ones are dropped.
// So memory stays bounded by about (kMaxPendingRequests + 1) * kMaxOpenMessage bytes. Pure
// code, no I/O: the fuzz target drives it as it is.

#include <cstddef>
#include <deque>
#include <string>

constexpr std::size_t kMaxOpenPath = 4095;                // PATH_MAX less its NUL
constexpr std::size_t kMaxOpenMessage = 5 + kMaxOpenPath; // "OPEN " and the path, no NUL
constexpr std::size_t kMaxPendingRequests = 16;
constexpr char kOpenRequestAck[] = "OK"; // sent with its NUL

// The bytes of the request that asks to open strPath (absolute); empty when no well-formed
// request can carry it.
std::string FormatOpenRequest(const std::string &strPath);

class COpenRequestReader
{
public:
    void Feed(const char *pData, std::size_t nBytes);
    // Moves the oldest waiting path into strPath; false when none waits.
    bool TakeRequest(std::string &strPath);
    std::size_t PendingCount() const { return m_pending.size(); }

private:
    std::string m_strMessage; // the current message so far (at most kMaxOpenMessage + 1 bytes)
    std::deque<std::string> m_pending;
};
