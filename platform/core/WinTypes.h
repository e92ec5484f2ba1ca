#pragma once

// The plain types, message numbers and flags that the program and the seam exchange.
// Leaves out: wide characters, handles of the kinds no file here uses, and every message and
// flag the program does not send or receive.

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using LPCSTR = const char *;
using LPSTR = char *;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque to the program; only the seam knows what stands behind them.
struct HWND__;
struct HDC__;
struct HGLRC__;
struct HICON__;
using HWND = HWND__ *;
using HDC = HDC__ *;
using HGLRC = HGLRC__ *;
using HICON = HICON__ *;

// A position and a rectangle in pixels; a rectangle's right and bottom lie just outside it.
struct POINT
{
    LONG x;
    LONG y;
};
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPPOINT = POINT *;
using LPRECT = RECT *;

constexpr WORD LOWORD(WPARAM wValue) { return static_cast<WORD>(wValue & 0xFFFF); }
constexpr WORD HIWORD(WPARAM wValue) { return static_cast<WORD>((wValue >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD wLow, WORD wHigh)
{
    return static_cast<WPARAM>(wLow) | (static_cast<WPARAM>(wHigh) << 16);
}
// Mouse positions travel as two signed 16-bit halves, so that a captured mouse left or
// above the window gives negative coordinates.
constexpr LPARAM MAKELPARAM(int nLow, int nHigh)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<WORD>(nLow))
                               | (static_cast<std::uint32_t>(static_cast<WORD>(nHigh)) << 16));
}
constexpr int GET_X_LPARAM(LPARAM lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lParam)
{
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}

// Window messages
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;

// Buttons and keys held, as mouse messages report them
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

// WM_SIZE
constexpr UINT SIZE_RESTORED = 0;

// RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_UPDATENOW = 0x0100;

// Control notifications
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_CHANGE = 0x0300;

// Which of a window's icons WM_SETICON sets
constexpr WPARAM ICON_SMALL = 0;

// Scroll codes, in their classic numbering
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// Which scroll bar an operation addresses
constexpr int SB_CTL = 2;

// Message-box styles and dialog results
constexpr UINT MB_OK = 0x0000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Colours: red in the low byte, then green, then blue
using COLORREF = DWORD;
constexpr COLORREF RGB(int nRed, int nGreen, int nBlue)
{
    return static_cast<COLORREF>((nRed & 0xFF) | ((nGreen & 0xFF) << 8) | ((nBlue & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF cr) { return static_cast<int>(cr & 0xFF); }
constexpr int GetGValue(COLORREF cr) { return static_cast<int>((cr >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF cr) { return static_cast<int>((cr >> 16) & 0xFF); }
