#pragma once

// CPoint: a position in pixels, as mouse messages deliver it.
// Leaves out: the arithmetic, offsets and conversions of the framework's version.

#include "platform/core/WinTypes.h"

class CPoint : public POINT
{
public:
    CPoint()
        : POINT{ 0, 0 }
    {
    }
    CPoint(int nX, int nY)
        : POINT{ nX, nY }
    {
    }
};
