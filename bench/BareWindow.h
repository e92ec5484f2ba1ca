#pragma once

// The bare program that the benchmarks set beside the editor: a native double-buffered GL
// window of the preview's device size, next to the form, with a context of its own in the same
// process (so the same LP_NUM_THREADS) and the scene's one-time state. Its frame is the same
// scene drawn straight into what it shows: draw, swap, finish.

#include "preview/Scene.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTest>
#include <QWindow>

#include <GL/gl.h>

class BareWindow
{
public:
    // Shows the window at topLeft with the given device size, makes its context current and
    // sets the scene's state up in it; false where no such window or context can be had.
    bool Open(const QSize &device, const QPoint &topLeft)
    {
        QSurfaceFormat format;
        format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
        format.setDepthBufferSize(24);
        m_window.setSurfaceType(QSurface::OpenGLSurface);
        m_window.setFormat(format);
        m_window.resize((QSizeF(device) / m_window.devicePixelRatio()).toSize());
        m_window.setPosition(topLeft);
        m_window.show();
        m_context.setFormat(format);
        if (!QTest::qWaitForWindowExposed(&m_window) || !m_context.create() || !MakeCurrent())
            return false;
        InitPreviewGL();
        glViewport(0, 0, device.width(), device.height());
        return true;
    }

    bool MakeCurrent() { return m_context.makeCurrent(&m_window); }

    // One frame of the scene, shown and finished.
    void Frame(const Material &material, const PreviewSettings &settings, float fAngleX,
               float fAngleY)
    {
        DrawPreviewScene(material, settings, fAngleX, fAngleY);
        m_context.swapBuffers(&m_window);
        glFinish();
    }

private:
    QWindow m_window;
    QOpenGLContext m_context;
};
