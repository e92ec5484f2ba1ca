#pragma once

// The native window behind every child that CWnd::Create makes, for the seam's own files:
// a QWindow with an OpenGL surface inside a widget container, as the window system's own
// child windows are, so that a pixel format can be set on it and a context drawn into it.
//
// Offers:
// - its user input and window-system events as messages to its window object: left press,
//   left release, right press and moves as WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN and
//   WM_MOUSEMOVE (MK_ flags, client point); exposure as WM_PAINT; a new client size as one
//   WM_SIZE; its end as WM_DESTROY, sent while the object still has its window.
// - at any scale factor: WM_SIZE gives the client size in the surface's device pixels, the
//   units glViewport takes, and comes again when the window reaches a screen of another
//   factor; the mouse points, GetClientRect and the window rectangles stay in logical
//   pixels, what the user sees, so a drag and a dead zone mean the same at every scale.
// - the paint state that RedrawWindow sets and BeginPaint clears.
// - its own device context (one per window, for the window's life, as a class with its own
//   DC has), which carries the pixel format once one is set.
// Leaves out: keys, the wheel, double clicks, middle-button and right-button releases.

#include "platform/core/WinTypes.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

class CWnd;

class AfxChildWindow : public QWindow
{
public:
    // The container widget that stands for the window in its parent.
    static QWidget *Create(QWidget *pParent, const char *pszText, const QRect &rect);

    ~AfxChildWindow() override;

    // The native window of a window object, or null when it has none.
    static AfxChildWindow *FromWnd(const CWnd *pWnd);
    // The window whose device context hDC is, or null when hDC is none (any more).
    static AfxChildWindow *FromDC(HDC hDC);
    HDC GetDC() { return reinterpret_cast<HDC>(this); }
    // The containers of the native windows anywhere inside pWidget.
    static QList<QWidget *> ContainersInside(const QWidget *pWidget);

    CWnd *Owner() const;

    // Validates the window for pWnd's paint and sends pWnd WM_ERASEBKGND when the invalidation
    // asked for erasing; the device context to paint with.
    HDC BeginPaint(CWnd *pWnd);

    // Sends WM_SIZE when the client size in device pixels differs from the one last reported.
    void ReportSize();

    bool m_bNeedsPaint = false;
    bool m_bNeedsErase = false;
    int m_nPixelFormat = 0;

protected:
    bool event(QEvent *pEvent) override;
    void exposeEvent(QExposeEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;

private:
    AfxChildWindow() = default;
    void SendMouse(UINT nMessage, QMouseEvent *pEvent);

    QPointer<QWidget> m_pContainer;
    QSize m_sizeReported;
};
