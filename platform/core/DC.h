#pragma once

// CDC: a device context as the program holds it, its handle in m_hDC. The seam's device
// contexts serve OpenGL alone: a child window's context carries the window's pixel format
// and names the window to the wgl operations and SwapBuffers. Leaves out: GDI drawing.

#include "platform/core/WinTypes.h"

class CDC
{
public:
    CDC() = default;
    explicit CDC(HDC hDC)
        : m_hDC(hDC)
    {
    }
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;
    virtual ~CDC() = default;

    HDC m_hDC = nullptr;
};
