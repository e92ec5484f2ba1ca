#pragma once

// CArchive: what a document's Serialize is told, whether it stores into a file or loads from
// one.
//
// Leaves out: reading and writing bytes and objects; no document of the program has any.

#include "platform/core/WinTypes.h"

class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    explicit CArchive(UINT nMode)
        : m_nMode(nMode)
    {
    }

    BOOL IsStoring() const { return m_nMode == store ? TRUE : FALSE; }

private:
    UINT m_nMode;
};
