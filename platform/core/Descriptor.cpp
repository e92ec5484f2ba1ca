/*
 * Moves ownership by emptying the source to -1 before the target closes its old descriptor.
 */
#include "platform/core/Descriptor.h"

#include <unistd.h>

CDescriptor &CDescriptor::operator=(CDescriptor &&other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void CDescriptor::Reset(int nDescriptor)
{
    // nDescriptor must not be the one already held: it would be closed, then kept.
    if (m_nDescriptor >= 0)
        ::close(m_nDescriptor);
    m_nDescriptor = nDescriptor;
}

int CDescriptor::Release()
{
    const int nDescriptor = m_nDescriptor;
    m_nDescriptor = -1;
    return nDescriptor;
}
