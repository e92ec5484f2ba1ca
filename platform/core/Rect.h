#pragma once

// CRect: a rectangle in pixels, with its width and height.
// Leaves out: the set operations, offsets, insets and point tests of the framework's version.

#include "platform/core/WinTypes.h"

class CRect : public RECT
{
public:
    CRect()
        : RECT{ 0, 0, 0, 0 }
    {
    }
    CRect(int nLeft, int nTop, int nRight, int nBottom)
        : RECT{ nLeft, nTop, nRight, nBottom }
    {
    }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
