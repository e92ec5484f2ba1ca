#pragma once

// The first frame of a GL child window on the screen, and the work that waits for it.
//
// Offers:
// - AfxNoteFramePainted: the seam calls it after each WM_PAINT; the first one of a GL child
//   window that is visible counts as the first frame shown, once its paint has reached the
//   display server.
// - AfxAfterFirstFrame: runs work that nobody sees from the event loop once the first frame
//   has been shown (soon after, from the event loop, when it already has), so that it does
//   not hold the window back.
// - for a start-up benchmark: when the process starts with VELTO_FIRST_FRAME_FD naming an open
//   descriptor, the first frame writes one line "<ns> <cpu-ns>\n" to it, CLOCK_MONOTONIC and the
//   process's CPU time, once the display server has taken the frame (a round trip on X), and
//   closes it. Not an option for users, and not documented as one.
// Leaves out: later frames; work that waits for a frame that never comes runs only when its
// owner runs it (see CWinApp).

#include <functional>

class CWnd;

void AfxNoteFramePainted(const CWnd *pWnd);
void AfxAfterFirstFrame(std::function<void()> work);
