#pragma once

// OpenGL rendering contexts on the device contexts of child windows, which one is current on
// the thread, and showing a window's frame.
//
// Offers: wglCreateContext (a context of the device context's pixel format, which must be set
// first), wglMakeCurrent (null, null makes none current), wglDeleteContext (a current context
// stops being current first), wglGetCurrentContext and wglGetCurrentDC (null when none is
// current, also after the window under the current context has gone), SwapBuffers.
// A context draws off screen: into a framebuffer object of its window's device size (RGB, 8
// bits a channel, 24-bit depth), resized with the window, bound while the context is current
// on it. SwapBuffers reads that frame back and shows it before it returns: straight into
// the screen's store where the window shows whole, the frame staying in its framebuffer for
// the window's later paints while the next is drawn into a second colour buffer, else into
// the window's picture. After a swap the framebuffer's content is undefined.
// The context is Qt's, on an off-screen surface of its own, made current by
// wglMakeCurrent once; when something else made another context current meanwhile, the next
// wglGetCurrentContext, wglGetCurrentDC or SwapBuffers makes it current again.
// A context or framebuffer that cannot be had is said in one line on stderr, and the window
// shows in words that it cannot draw.
// Leaves out: sharing display lists, layers, contexts of other threads, and contexts made
// current behind Qt's back (a bare EGL or GLX call), which it cannot see.

#include "platform/core/WinTypes.h"

HGLRC wglCreateContext(HDC hDC);
BOOL wglMakeCurrent(HDC hDC, HGLRC hRC);
BOOL wglDeleteContext(HGLRC hRC);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Shows the frame drawn into hDC's framebuffer; FALSE when no context is current on hDC.
BOOL SwapBuffers(HDC hDC);
