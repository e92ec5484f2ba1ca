#pragma once

// Pixel formats of a child window's device context (SwapBuffers is in Wgl.h, beside the
// framebuffers it shows).
//
// Offers: one pixel format, index 1: RGBA, 8 bits per colour channel, double-buffered (the
// frame is drawn off screen and shown whole by the swap), a depth buffer of 24 bits, drawing
// to a window with OpenGL. ChoosePixelFormat gives it for every request; SetPixelFormat fixes
// it on the window (once, as a window's format cannot change); DescribePixelFormat reports it,
// with PFD_NEED_PALETTE when the X screen's default visual is neither TrueColor nor
// DirectColor.
// Leaves out: colour-index formats, bitmaps, layers, the colour shifts, accumulation buffers
// and the masks (described as 0).

#include "platform/core/WinTypes.h"

struct PIXELFORMATDESCRIPTOR
{
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    std::uint8_t iPixelType;
    std::uint8_t cColorBits;
    std::uint8_t cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    std::uint8_t cAlphaBits, cAlphaShift;
    std::uint8_t cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    std::uint8_t cDepthBits;
    std::uint8_t cStencilBits;
    std::uint8_t cAuxBuffers;
    std::uint8_t iLayerType;
    std::uint8_t bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is the 40-byte structure");

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_NEED_PALETTE = 0x00000080;
constexpr std::uint8_t PFD_TYPE_RGBA = 0;
constexpr std::uint8_t PFD_MAIN_PLANE = 0;

// The format index that best matches *ppfd, or 0 when hDC is no window's device context.
int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR *ppfd);
// Sets format iPixelFormat on the window of hDC; FALSE when the index is unknown or the
// window already has another format.
BOOL SetPixelFormat(HDC hDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR *ppfd);
// Writes the description of iPixelFormat on hDC into *ppfd when nBytes covers the structure;
// returns the highest format index, or 0 when hDC or the index is unknown.
int DescribePixelFormat(HDC hDC, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR *ppfd);
