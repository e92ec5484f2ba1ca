#pragma once

// AfxNoteFramePainted: tells a start-up benchmark when the first frame of a GL child window
// is on the screen.
//
// Offers: when the process starts with VELTO_FIRST_FRAME_FD naming an open descriptor, the
// first paint of a GL child window that is exposed writes one line "<ns> <cpu-ns>\n" to it:
// CLOCK_MONOTONIC and the process's CPU time (all threads) once the display server has taken
// the frame (a round trip on X), then closes it. Without the variable a call tests one flag.
// Leaves out: later frames, anything a user would set; the variable is not documented as an
// option on purpose.

class CWnd;

void AfxNoteFramePainted(const CWnd *pWnd);
