#pragma once

// The GL driver, loaded on a thread of its own while the first window is being built.
//
// Offers:
// - AfxBeginDriverPreload: starts a thread, "gl-preload", that loads the driver and the
//   libraries beneath it (Mesa's driver with LLVM, the largest code a start maps and
//   relocates), so that the window's own GL, which asks for the same driver later, finds it
//   loaded. Where Qt draws through GLX on X11, the thread sets up GLX on Qt's own display,
//   which keeps the driver's screens for the window's GL; elsewhere it opens a surfaceless EGL
//   display, which makes the system's EGL load its driver. Does nothing a second time, on a
//   single processor, or where neither is to be had.
// - AfxAwaitDriverPreload: waits for that thread; call it before the window's GL is made.
// - AfxEndDriverPreload: waits for that thread and closes its EGL display; the driver stays as
//   long as the window's GL holds it. Both are safe to call again, and with nothing begun.
// Leaves out: contexts and surfaces; which driver the window system's GL picks is its own.

void AfxBeginDriverPreload();
void AfxAwaitDriverPreload();
void AfxEndDriverPreload();
