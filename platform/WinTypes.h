#pragma once

// The plain types, message numbers and flags that the program and the seam exchange.

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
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
using HWND = HWND__ *;
using HDC = HDC__ *;
using HGLRC = HGLRC__ *;

constexpr WORD LOWORD(WPARAM wValue) { return static_cast<WORD>(wValue & 0xFFFF); }
constexpr WORD HIWORD(WPARAM wValue) { return static_cast<WORD>((wValue >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD wLow, WORD wHigh)
{
    return static_cast<WPARAM>(wLow) | (static_cast<WPARAM>(wHigh) << 16);
}

// Window messages
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_HSCROLL = 0x0114;

// Edit-box notification
constexpr UINT EN_CHANGE = 0x0300;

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
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// Message-box styles and dialog results
constexpr UINT MB_OK = 0x0000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
