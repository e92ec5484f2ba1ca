#pragma once

// CScrollBar: a horizontal scroll-bar control. Every user action reaches the owner as
// WM_HSCROLL with its classic code, followed by SB_ENDSCROLL when the user lets go; only the
// owner moves the thumb, through SetScrollPos.
// Leaves out: vertical scroll bars, SetScrollInfo, page sizes, keyboard-only bars.

#include "platform/window/Wnd.h"

class CScrollBar : public CWnd
{};
