#pragma once

// CShellSocket: a descriptor of the shell room that closes itself, owned by one object at a
// time; and whole-buffer sending and receiving on a non-blocking socket, which a signal or a
// short write does not cut.

#include <QDeadlineTimer>

#include <cstddef>

class CShellSocket
{
public:
    CShellSocket() = default;
    explicit CShellSocket(int nDescriptor)
        : m_nDescriptor(nDescriptor)
    {
    }
    ~CShellSocket() { Reset(); }
    CShellSocket(CShellSocket &&other) noexcept
        : m_nDescriptor(other.Release())
    {
    }
    CShellSocket &operator=(CShellSocket &&other) noexcept;
    CShellSocket(const CShellSocket &) = delete;
    CShellSocket &operator=(const CShellSocket &) = delete;

    int Get() const { return m_nDescriptor; }
    bool IsValid() const { return m_nDescriptor >= 0; }
    // Closes the descriptor held, if any, and holds nDescriptor.
    void Reset(int nDescriptor = -1);
    int Release();

private:
    int m_nDescriptor = -1;
};

// Waits for events on the socket until deadline; false when it ran out or the socket failed.
bool WaitForSocket(const CShellSocket &socket, short nEvents, const QDeadlineTimer &deadline);
// Every byte sent, or false: the peer went, the socket failed or the deadline passed.
bool SendAll(const CShellSocket &socket, const char *pData, std::size_t nSize,
             const QDeadlineTimer &deadline);
// nSize bytes received into pBuffer, or false: the peer ended first, the socket failed or the
// deadline passed.
bool ReceiveAll(const CShellSocket &socket, char *pBuffer, std::size_t nSize,
                const QDeadlineTimer &deadline);
