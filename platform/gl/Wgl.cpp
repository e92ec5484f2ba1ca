#include "platform/gl/Wgl.h"

#include "platform/core/Printf.h"
#include "platform/window/ChildWindow.h"

// The framebuffer calls are past GL 1.1; GLVND's libOpenGL exports them for any context.
// Before Qt's headers, which bring gl.h without them.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

struct Context
{
    // Never shown or drawn into: it only lets the context be current. It outlives the
    // context, which goes first.
    QOffscreenSurface surface;
    QOpenGLContext context;
    // Whether reads can hand over rows top first (GL_MESA_pack_invert); asked once current.
    int nPackInvert = -1;
};

// A window's frame in one context: framebuffer objects are not shared between contexts.
struct Framebuffer
{
    const QOpenGLContext *pContext = nullptr;
    GLuint nFramebuffer = 0;
    // Textures, not a renderbuffer: see fitFramebuffer. A frame shown straight from the read
    // stays in its texture, the front one, for the window's later paints, while the next
    // frame is drawn into the other, the one attached.
    GLuint aColour[2] = {};
    int nBack = 0;
    bool bFrontHeld = false;
    // Whether the textures' alpha is 1 and the context leaves it so: see makeOpaque.
    bool bOpaque = false;
    GLuint nDepth = 0;
    QSize size;
    bool bFailed = false;
};

std::unordered_map<HGLRC, std::unique_ptr<Context>> &liveContexts()
{
    // Never destroyed: a context still alive at exit must not go after the application.
    static auto *s_pMap = new std::unordered_map<HGLRC, std::unique_ptr<Context>>;
    return *s_pMap;
}

std::unordered_map<AfxChildWindow *, Framebuffer> &framebuffers()
{
    static std::unordered_map<AfxChildWindow *, Framebuffer> map;
    return map;
}

// What the program last made current; whether it still is, Qt knows.
HGLRC g_hCurrentRC = nullptr;
HDC g_hCurrentDC = nullptr;

Context *contextOf(HGLRC hRC)
{
    const auto it = liveContexts().find(hRC);
    return it == liveContexts().end() ? nullptr : it->second.get();
}

// What Qt said last while a context was made: its reason for failing, where it gives one.
QString g_strQtReason;

void keepQtReason(QtMsgType type, [[maybe_unused]] const QMessageLogContext &context,
                  const QString &strText)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_strQtReason = strText;
}

void cannotDraw(AfxChildWindow *pWindow, const char *pszReason)
{
    AfxPrintErrorLine(std::string("the preview cannot draw: ") + pszReason);
    pWindow->SetCannotDraw(QStringLiteral("The preview cannot be drawn:\n")
                           + QString::fromUtf8(pszReason));
}

// Does what work asks with nTexture bound, and gives the program back its own binding.
template<typename Work> void bindColourTexture(GLuint nTexture, Work work)
{
    GLint nProgramTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nProgramTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    work();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nProgramTexture));
}

// The scene clears with alpha 0, and a screen that blends a window by its alpha (Wayland's
// premultiplied store) shows the desktop through such a pixel. So, for a window whose store
// keeps alpha, the colour textures' alpha is set to 1 once, and the context never writes
// alpha after: every frame read is opaque as it stands, the scene keeps its clear colour and
// no pass of its own runs per frame. The colours already there stay: a frame drawn before
// counts too. Where the store has no alpha the mask is left alone, as it costs each frame.
void makeOpaque(const Framebuffer &framebuffer)
{
    GLfloat aClear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, aClear);
    const GLboolean bScissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (const GLuint nColour : framebuffer.aColour) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, nColour, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           framebuffer.aColour[framebuffer.nBack], 0);
    glClearColor(aClear[0], aClear[1], aClear[2], aClear[3]);
    if (bScissor)
        glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

// Gives the bound framebuffer the window's device size; false while it has no frame to show.
bool fitFramebuffer(AfxChildWindow *pWindow, Framebuffer &framebuffer)
{
    const QSize size = pWindow->DeviceSize();
    if (size == framebuffer.size)
        return !framebuffer.bFailed && !size.isEmpty();
    framebuffer.size = size;
    framebuffer.bFrontHeld = false;
    // A window of no size has nothing to show, and a buffer of no size is incomplete.
    if (size.isEmpty())
        return false;
    while (glGetError() != GL_NO_ERROR) {}
    // Mesa lays out an unsized RGBA texture in the bytes it is said to come in, so the frame
    // sits in memory as B, G, R, A, the picture's own order, and the read-back is a plain
    // copy. A renderbuffer of any format is R, G, B, A there: its read into the picture cost
    // a conversion pass three times the copy.
    for (const GLuint nColour : framebuffer.aColour) {
        bindColourTexture(nColour, [&size]() {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
        });
    }
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.nDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width(), size.height());
    const GLenum eError = glGetError();
    const GLenum eStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const bool bComplete = eError == GL_NO_ERROR && eStatus == GL_FRAMEBUFFER_COMPLETE;
    if (!bComplete && !framebuffer.bFailed) {
        char szReason[96];
        std::snprintf(szReason, sizeof(szReason), "no framebuffer of %dx%d pixels", size.width(),
                      size.height());
        cannotDraw(pWindow, szReason);
    } else if (bComplete && framebuffer.bFailed) {
        pWindow->SetCannotDraw(QString());
    }
    framebuffer.bFailed = !bComplete;
    // New textures: their alpha is undefined.
    if (bComplete && framebuffer.bOpaque)
        makeOpaque(framebuffer);
    return bComplete;
}

// Binds the window's framebuffer in the current context, made on first use.
void bindFramebuffer(AfxChildWindow *pWindow, const QOpenGLContext *pContext)
{
    auto &map = framebuffers();
    auto it = map.find(pWindow);
    if (it == map.end()) {
        it = map.emplace(pWindow, Framebuffer()).first;
        QObject::connect(pWindow, &QObject::destroyed, [pWindow]() {
            const auto found = framebuffers().find(pWindow);
            if (found == framebuffers().end())
                return;
            const Framebuffer &framebuffer = found->second;
            // Elsewhere the names go with their context.
            if (QOpenGLContext::currentContext() == framebuffer.pContext) {
                glDeleteFramebuffers(1, &framebuffer.nFramebuffer);
                glDeleteTextures(2, framebuffer.aColour);
                glDeleteRenderbuffers(1, &framebuffer.nDepth);
            }
            framebuffers().erase(found);
        });
    }
    Framebuffer &framebuffer = it->second;
    if (framebuffer.pContext != pContext) {
        // The frame shown last leaves with the other context's names.
        pWindow->TakePictureBack();
        framebuffer = Framebuffer();
        framebuffer.pContext = pContext;
        glGenFramebuffers(1, &framebuffer.nFramebuffer);
        glGenTextures(2, framebuffer.aColour);
        glGenRenderbuffers(1, &framebuffer.nDepth);
        // A name becomes a buffer when it is first bound; only a buffer can be attached.
        for (const GLuint nColour : framebuffer.aColour)
            bindColourTexture(nColour, []() {});
        glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.nDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.nFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               framebuffer.aColour[0], 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  framebuffer.nDepth);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.nFramebuffer);
    }
    fitFramebuffer(pWindow, framebuffer);
}

// The program's context when it is current on a window that is still there; made current
// again first when something else took the thread since.
Context *currentContext()
{
    Context *pContext = contextOf(g_hCurrentRC);
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(g_hCurrentDC);
    if (!pContext || !pWindow)
        return nullptr;
    if (QOpenGLContext::currentContext() != &pContext->context) {
        if (!pContext->context.makeCurrent(&pContext->surface))
            return nullptr;
        bindFramebuffer(pWindow, &pContext->context);
        return pContext;
    }
    const auto it = framebuffers().find(pWindow);
    if (it == framebuffers().end() || it->second.pContext != &pContext->context)
        bindFramebuffer(pWindow, &pContext->context);
    else
        fitFramebuffer(pWindow, it->second);
    return pContext;
}

void releaseCurrent()
{
    if (Context *pContext = contextOf(g_hCurrentRC);
        pContext && QOpenGLContext::currentContext() == &pContext->context)
        pContext->context.doneCurrent();
    g_hCurrentRC = nullptr;
    g_hCurrentDC = nullptr;
}

// Reads the frame of the bound framebuffer into rows nRowLength pixels apart (0: as wide as
// the frame), top row first, in B, G, R, A bytes: the picture's own 0xAARRGGBB. The alpha
// byte is 255 where the window's store keeps alpha (see makeOpaque), else the scene's own,
// which neither that store nor its screen reads, so the picture is copied as it stands on
// every path. GL's rows run bottom up: Mesa hands them over top row first at no cost, and
// elsewhere Qt turns them in place.
void readFrame(const Context &context, const QSize &size, uchar *pRows, GLint nRowLength)
{
    GLint nProgramRowLength = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &nProgramRowLength);
    glPixelStorei(GL_PACK_ROW_LENGTH, nRowLength);
    if (context.nPackInvert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, pRows);
    if (context.nPackInvert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, nProgramRowLength);
}

void attachColour(const Framebuffer &framebuffer, int nIndex)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           framebuffer.aColour[nIndex], 0);
}

// Fills picture with the frame that pWindow showed last from the front texture of its
// framebuffer in hRC; false when that texture no longer holds it. Whatever context is current
// stays so, with its own binding.
bool readFront(AfxChildWindow *pWindow, HGLRC hRC, QImage &picture)
{
    Context *pContext = contextOf(hRC);
    const auto it = framebuffers().find(pWindow);
    if (!pContext || it == framebuffers().end() || it->second.pContext != &pContext->context
        || !it->second.bFrontHeld || it->second.bFailed)
        return false;
    const Framebuffer &framebuffer = it->second;
    QOpenGLContext *pOuter = QOpenGLContext::currentContext();
    QSurface *pOuterSurface = pOuter ? pOuter->surface() : nullptr;
    if (pOuter != &pContext->context && !pContext->context.makeCurrent(&pContext->surface))
        return false;
    GLint nBound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nBound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.nFramebuffer);
    attachColour(framebuffer, framebuffer.nBack ^ 1);
    if (picture.size() != framebuffer.size || picture.format() != QImage::Format_RGB32)
        picture = QImage(framebuffer.size, QImage::Format_RGB32);
    // Only a read that hands rows over top first leaves a frame there.
    readFrame(*pContext, framebuffer.size, picture.bits(), 0);
    attachColour(framebuffer, framebuffer.nBack);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(nBound));
    if (pOuter != &pContext->context) {
        if (pOuter)
            pOuter->makeCurrent(pOuterSurface);
        else
            pContext->context.doneCurrent();
    }
    return true;
}

} // namespace

HGLRC wglCreateContext(HDC hDC)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    if (!pWindow || pWindow->m_nPixelFormat == 0)
        return nullptr;
    auto pContext = std::make_unique<Context>();
    // Qt's own words on a failure go into the one line that says it.
    g_strQtReason.clear();
    const QtMessageHandler pOuterHandler = qInstallMessageHandler(keepQtReason);
    pContext->surface.create();
    const bool bCreated = pContext->context.create() && pContext->surface.isValid();
    qInstallMessageHandler(pOuterHandler);
    if (!bCreated) {
        const QString strReason
            = QStringLiteral("no OpenGL context on the %1 platform%2")
                  .arg(QGuiApplication::platformName(),
                       g_strQtReason.isEmpty() ? QString()
                                               : QStringLiteral(" (%1)").arg(g_strQtReason));
        cannotDraw(pWindow, strReason.toUtf8().constData());
        return nullptr;
    }
    const HGLRC hRC = reinterpret_cast<HGLRC>(pContext.get());
    liveContexts()[hRC] = std::move(pContext);
    return hRC;
}

BOOL wglMakeCurrent(HDC hDC, HGLRC hRC)
{
    if (!hRC) {
        releaseCurrent();
        return TRUE;
    }
    Context *pContext = contextOf(hRC);
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    if (!pContext || !pWindow || pWindow->m_nPixelFormat == 0) {
        releaseCurrent();
        return FALSE;
    }
    if (!pContext->context.makeCurrent(&pContext->surface)) {
        releaseCurrent();
        cannotDraw(pWindow, "the OpenGL context cannot be made current");
        return FALSE;
    }
    g_hCurrentRC = hRC;
    g_hCurrentDC = hDC;
    bindFramebuffer(pWindow, &pContext->context);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hRC)
{
    Context *pContext = contextOf(hRC);
    if (!pContext)
        return FALSE;
    if (hRC == g_hCurrentRC)
        releaseCurrent();
    auto &map = framebuffers();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.pContext != &pContext->context) {
            ++it;
            continue;
        }
        // The frame shown last goes with the context's textures; a window on its way out
        // (its own end is over, its widget's not yet) needs none.
        if (AfxChildWindow *pWindow = AfxChildWindow::FromDC(reinterpret_cast<HDC>(it->first)))
            pWindow->TakePictureBack();
        it = map.erase(it);
    }
    liveContexts().erase(hRC);
    return TRUE;
}

HGLRC wglGetCurrentContext() { return currentContext() ? g_hCurrentRC : nullptr; }

HDC wglGetCurrentDC() { return currentContext() ? g_hCurrentDC : nullptr; }

BOOL SwapBuffers(HDC hDC)
{
    AfxChildWindow *pWindow = AfxChildWindow::FromDC(hDC);
    Context *pContext = pWindow && hDC == g_hCurrentDC ? currentContext() : nullptr;
    if (!pContext)
        return FALSE;
    // The current context has bound the window's framebuffer, so it is there.
    const auto it = framebuffers().find(pWindow);
    if (it == framebuffers().end() || it->second.bFailed || it->second.size.isEmpty())
        return FALSE;
    Framebuffer &framebuffer = it->second;
    if (!framebuffer.bOpaque && pWindow->StoreKeepsAlpha()) {
        makeOpaque(framebuffer);
        framebuffer.bOpaque = true;
    }
    if (pContext->nPackInvert < 0)
        pContext->nPackInvert = pContext->context.hasExtension("GL_MESA_pack_invert") ? 1 : 0;
    // Where the rows come top first, the frame is read straight into the screen's store: a
    // slider step's repaint took a fifth less than through the picture and a copy from it.
    // The frame stays in its texture for the window's later paints, and the next frame is
    // drawn into the other.
    qsizetype nStride = 0;
    uchar *pRows
        = pContext->nPackInvert ? pWindow->BeginShowInStore(framebuffer.size, nStride) : nullptr;
    if (pRows) {
        readFrame(*pContext, framebuffer.size, pRows, static_cast<GLint>(nStride / 4));
        framebuffer.nBack ^= 1;
        framebuffer.bFrontHeld = true;
        attachColour(framebuffer, framebuffer.nBack);
        pWindow->EndShowInStore([pWindow, hRC = g_hCurrentRC](QImage &picture) {
            return readFront(pWindow, hRC, picture);
        });
        return TRUE;
    }
    QImage &picture = pWindow->PictureOfSize(framebuffer.size);
    readFrame(*pContext, framebuffer.size, picture.bits(), 0);
    if (!pContext->nPackInvert)
        picture.mirror();
    pWindow->ShowPicture();
    return TRUE;
}
