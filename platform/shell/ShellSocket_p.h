#pragma once

// Whole-buffer sending and receiving on a non-blocking socket (a CDescriptor), which a signal
// or a short write does not cut.

#include "platform/core/Descriptor.h"

#include <QDeadlineTimer>

#include <cstddef>

// Waits for events on the socket until deadline; false when it ran out or the socket failed.
bool WaitForSocket(const CDescriptor &socket, short nEvents, const QDeadlineTimer &deadline);
// Every byte sent, or false: the peer went, the socket failed or the deadline passed.
bool SendAll(const CDescriptor &socket, const char *pData, std::size_t nSize,
             const QDeadlineTimer &deadline);
// nSize bytes received into pBuffer, or false: the peer ended first, the socket failed or the
// deadline passed.
bool ReceiveAll(const CDescriptor &socket, char *pBuffer, std::size_t nSize,
                const QDeadlineTimer &deadline);
