#include "platform/offscreen/OffscreenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
// The framebuffer calls are past GL 1.1; GLVND's libOpenGL exports them for any context.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <QByteArrayList>

#include <cstdio>

namespace {

CString eglFailure(const char *pszWhat)
{
    const EGLint nError = eglGetError();
    CString strLine = CString("no OpenGL without a display: ") + pszWhat;
    if (nError != EGL_SUCCESS) {
        char szCode[32];
        std::snprintf(szCode, sizeof(szCode), " (EGL error 0x%04x)",
                      static_cast<unsigned int>(nError));
        strLine += szCode;
    }
    return strLine;
}

// A render buffer of cx x cy pixels in eFormat, attached to the bound framebuffer. Neither is
// ever deleted by name: destroying the context, which shares nothing, frees both.
void attachRenderbuffer(GLenum eAttachment, GLenum eFormat, int cx, int cy)
{
    GLuint nBuffer = 0;
    glGenRenderbuffers(1, &nBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, nBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, eFormat, cx, cy);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, eAttachment, GL_RENDERBUFFER, nBuffer);
}

bool hasExtension(const char *pszList, const char *pszName)
{
    return pszList && QByteArray(pszList).split(' ').contains(pszName);
}

} // namespace

COffscreenGL::~COffscreenGL() { Release(); }

bool COffscreenGL::Create(int cx, int cy, CString &strError, Profile eProfile)
{
    Release();
    // Releasing resets the EGL error, so each failure's text is made before it.
    const auto fail = [&](const CString &strLine) {
        strError = strLine;
        Release();
        return false;
    };

    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS),
                      "EGL_MESA_platform_surfaceless"))
        return fail(eglFailure("EGL has no surfaceless platform"));
    EGLDisplay hDisplay = eglGetPlatformDisplay(
        EGL_PLATFORM_SURFACELESS_MESA, reinterpret_cast<void *>(EGL_DEFAULT_DISPLAY), nullptr);
    if (hDisplay == EGL_NO_DISPLAY)
        return fail(eglFailure("no surfaceless EGL display"));
    if (!eglInitialize(hDisplay, nullptr, nullptr))
        return fail(eglFailure("EGL cannot be initialised"));
    m_hDisplay = hDisplay;

    const char *pszExtensions = eglQueryString(hDisplay, EGL_EXTENSIONS);
    if (!hasExtension(pszExtensions, "EGL_KHR_surfaceless_context")
        || !hasExtension(pszExtensions, "EGL_KHR_no_config_context"))
        return fail(eglFailure("EGL cannot make a context without a surface"));
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail(eglFailure("EGL offers no desktop OpenGL"));
    // No version asked for: a compatibility context, which the fixed-function scene needs.
    const EGLint coreAttributes[] = { EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE };
    const bool bCore = eProfile == Profile::Core33;
    EGLContext hContext = eglCreateContext(hDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                           bCore ? coreAttributes : nullptr);
    if (hContext == EGL_NO_CONTEXT)
        return fail(eglFailure(bCore ? "no OpenGL 3.3 core-profile context" : "no OpenGL context"));
    m_hContext = hContext;
    if (!eglMakeCurrent(hDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, hContext))
        return fail(eglFailure("the OpenGL context cannot be made current"));

    GLint nMaxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMaxSize);
    if (cx < 1 || cy < 1 || cx > nMaxSize || cy > nMaxSize) {
        char szLine[96];
        std::snprintf(szLine, sizeof(szLine), "no picture of %dx%d is beyond OpenGL's limit of %d",
                      cx, cy, static_cast<int>(nMaxSize));
        return fail(szLine);
    }

    GLuint nFramebuffer = 0;
    glGenFramebuffers(1, &nFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, nFramebuffer);
    attachRenderbuffer(GL_COLOR_ATTACHMENT0, GL_RGBA8, cx, cy);
    attachRenderbuffer(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, cx, cy);
    if (glGetError() != GL_NO_ERROR
        || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("no OpenGL without a display: the framebuffer cannot be made (out of memory?)");
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, cx, cy);
    m_cx = cx;
    m_cy = cy;
    return true;
}

bool COffscreenGL::MakeCurrent() const
{
    // Every frame asks: binding the context again would cost a flush each time.
    return m_hContext
        && (eglGetCurrentContext() == m_hContext
            || eglMakeCurrent(m_hDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, m_hContext));
}

void COffscreenGL::ReadPixels(unsigned char *pBits) const
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_cx, m_cy, GL_RGBA, GL_UNSIGNED_BYTE, pBits);
}

void COffscreenGL::Release()
{
    if (!m_hDisplay)
        return;
    if (m_hContext) {
        eglMakeCurrent(m_hDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_hDisplay, m_hContext);
    }
    // The display stays initialised for the process: terminating it unloads the driver,
    // whose process-long allocations a leak checker then reports without a name to them.
    // The next Create gets the same display back and initialising it again is harmless.
    eglReleaseThread();
    m_hDisplay = nullptr;
    m_hContext = nullptr;
    m_cx = m_cy = 0;
}
