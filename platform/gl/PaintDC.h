#pragma once

// CPaintDC: begins a paint of a window and ends it when the object goes. Beginning sends
// WM_ERASEBKGND when the invalidation asked for erasing, and validates the window, so that no
// further WM_PAINT comes until it is invalidated again.
// Leaves out: the paint rectangle and the PAINTSTRUCT; the whole window is always painted.

#include "platform/core/DC.h"

class CWnd;

class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd *pWnd);
};
