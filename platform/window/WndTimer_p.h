#pragma once

// What no window message tells of a window's timers, for the tests.

#include "platform/core/WinTypes.h"

class CWnd;

// Whether timer nIDEvent of pWnd runs.
bool AfxTimerRunning(const CWnd *pWnd, UINT_PTR nIDEvent);
