#pragma once

// OpenGL rendering contexts on the device contexts of native child windows, and which one is
// current on the thread.
//
// Offers: wglCreateContext (a context of the device context's pixel format, which must be set
// first), wglMakeCurrent (null, null makes none current), wglDeleteContext (a current context
// stops being current first), wglGetCurrentContext and wglGetCurrentDC (null when none is
// current, also after the window under the current context has gone).
// Leaves out: sharing display lists, layers, contexts of other threads.

#include "platform/core/WinTypes.h"

HGLRC wglCreateContext(HDC hDC);
BOOL wglMakeCurrent(HDC hDC, HGLRC hRC);
BOOL wglDeleteContext(HGLRC hRC);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
