#pragma once

// COffscreenGL: a desktop OpenGL context that needs no display server, over Mesa's EGL on
// its surfaceless platform, drawing into a framebuffer object of a fixed size with RGBA8
// colour and 24-bit depth: a compatibility context, or a 3.3 core-profile one.
// Offers: creating it current with the viewport on the whole framebuffer, making it current
// again, its size, and reading the picture back.
// Leaves out: windows, double buffering, multisampling, resizing, sharing with another
// context. Under GLVND a thread has one current context of any API, so this one must not be
// made current while a window's GLX context is in use on the same thread.

#include "platform/core/String.h"

class COffscreenGL
{
public:
    COffscreenGL() = default;
    ~COffscreenGL();
    COffscreenGL(const COffscreenGL &) = delete;
    COffscreenGL &operator=(const COffscreenGL &) = delete;

    enum class Profile {
        Compatibility, // what the fixed-function scene needs
        Core33,        // OpenGL 3.3 core: shaders only
    };

    // Returns false with one line in strError, leaving nothing behind, when there is no GL
    // to be had or the framebuffer cannot have that size.
    bool Create(int cx, int cy, CString &strError, Profile eProfile = Profile::Compatibility);
    // For a thread that draws with more than one: the last one created is current.
    bool MakeCurrent() const;

    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }

    // Waits for the drawing, then fills pBits with height rows of width RGBA pixels (Mesa's
    // own order, which it reads without a conversion pass), the bottom row first, as GL
    // gives them.
    void ReadPixels(unsigned char *pBits) const;

private:
    void Release();

    void *m_hDisplay = nullptr;
    void *m_hContext = nullptr;
    int m_cx = 0;
    int m_cy = 0;
};
