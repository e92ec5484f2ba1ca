#pragma once

// The GL driver, loaded on a thread of its own while the first window is being built.
//
// Offers:
// - AfxBeginDriverPreload: starts a thread, "gl-preload", that opens a surfaceless EGL
//   display. That makes the system's EGL load its driver and the libraries beneath it
//   (Mesa's driver with LLVM, the largest code a start maps and relocates), so that the
//   window's own GL, which asks for the same driver later, finds it loaded. Does nothing a
//   second time, on a single processor, or where EGL has no surfaceless platform.
// - AfxEndDriverPreload: waits for that thread and closes its display; the driver stays as
//   long as the window's GL holds it. Safe to call again, and with nothing begun.
// Leaves out: contexts and surfaces; which driver the window system's GL picks is its own.

void AfxBeginDriverPreload();
void AfxEndDriverPreload();
