#pragma once

// CDescriptor: a file descriptor that closes itself, owned by one object at a time; moved, not
// copied. Leaves out: the close's result (a write that must be known to have reached the file
// checks its own, after Release).

class CDescriptor
{
public:
    CDescriptor() = default;
    explicit CDescriptor(int nDescriptor)
        : m_nDescriptor(nDescriptor)
    {
    }
    ~CDescriptor() { Reset(); }
    CDescriptor(CDescriptor &&other) noexcept
        : m_nDescriptor(other.Release())
    {
    }
    CDescriptor &operator=(CDescriptor &&other) noexcept;
    CDescriptor(const CDescriptor &) = delete;
    CDescriptor &operator=(const CDescriptor &) = delete;

    int Get() const { return m_nDescriptor; }
    bool IsValid() const { return m_nDescriptor >= 0; }
    // Closes the descriptor held, if any, and holds nDescriptor.
    void Reset(int nDescriptor = -1);
    // The descriptor, no longer owned: the caller closes it.
    int Release();

private:
    int m_nDescriptor = -1;
};
