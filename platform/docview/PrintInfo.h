#pragma once

// CPrintInfo: one printing job as the view's printing steps see it.
//
// Leaves out: page ranges and copies chosen in code; the print dialog holds them.

#include "platform/core/WinTypes.h"

struct CPrintInfo
{
    static constexpr UINT kUnknownPageCount = 0xFFFF;

    BOOL m_bDirect = FALSE;  // to the current printer, without the print dialog
    BOOL m_bPreview = FALSE; // drawn for the print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    // While the count is unknown, one page is printed.
    UINT m_nMaxPage = kUnknownPageCount;
};
