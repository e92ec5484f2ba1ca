#pragma once

// CPrintInfo: one printing job as the view's printing steps see it.
//
// Leaves out: page counts, page ranges and copies chosen in code; a job prints one page, and
// the print dialog holds the rest.

#include "platform/core/WinTypes.h"

struct CPrintInfo
{
    BOOL m_bDirect = FALSE;  // to the current printer, without the print dialog
    BOOL m_bPreview = FALSE; // drawn for the print preview
};
