#pragma once

// The window behind every child that CWnd::Create makes, for the seam's own files: a plain
// widget that shows the picture last swapped onto its device context. A context draws off
// screen into a framebuffer of the window's device size (platform/gl) and a swap reads the
// frame back into the picture, or straight into the screen's store with the picture filled
// only when a later paint needs it, so the window shows alike on X11 and on Wayland, where a
// native GL child inside the form is never shown.
//
// Offers:
// - its user input as messages to its window object: left press, left release, right press
//   and moves as WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN and WM_MOUSEMOVE (MK_ flags,
//   client point), the moves that come before the window reads them joined into one at the
//   latest point (AfxPendingMove); its end as WM_DESTROY, sent while the object still has its
//   window.
// - a paint that Qt asks for while no picture of the window's size is there (the first show,
//   a new size or scale) or the window is invalidated, as WM_PAINT; any other repaint shows
//   the last picture again.
// - at any scale factor: WM_SIZE gives the client size in device pixels, the units
//   glViewport takes: the window's edges in the top-level window times the ratio, each
//   rounded to the nearest device pixel (as the painter clips the window), so that at a
//   fractional ratio a move can change it by a pixel; it comes again when the window reaches
//   a screen of another factor, or its screen's factor changes while it shows (the top-level
//   window is made again at the new one, AfxFollowScreenScale). The picture covers those pixels one
//   to one and is never resampled. Mouse points, GetClientRect and window rectangles stay logical,
//   what the user sees, so a drag and a dead zone mean the same at every scale.
// - the paint state that RedrawWindow sets and BeginPaint clears.
// - its own device context (one per window, for the window's life), which carries the pixel
//   format once one is set.
// - words in place of the picture when no context or framebuffer can be had.
// Leaves out: keys, the wheel, double clicks, middle-button and right-button releases.

#include "platform/core/WinTypes.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>

class AfxPendingMove;
class CWnd;

class AfxChildWindow : public QWidget
{
public:
    static QWidget *Create(QWidget *pParent, const char *pszText, const QRect &rect);

    ~AfxChildWindow() override;

    // The child window of a window object, or null when it has none.
    static AfxChildWindow *FromWnd(const CWnd *pWnd);
    // The window whose device context hDC is, or null when hDC is none (any more).
    static AfxChildWindow *FromDC(HDC hDC);
    HDC GetDC() { return reinterpret_cast<HDC>(this); }
    // The child windows anywhere inside pWidget.
    static QList<AfxChildWindow *> ChildrenInside(const QWidget *pWidget);

    CWnd *Owner() const;

    // Validates the window for pWnd's paint and sends pWnd WM_ERASEBKGND when the invalidation
    // asked for erasing; the device context to paint with.
    HDC BeginPaint(CWnd *pWnd);

    // Sends WM_SIZE when the client size in device pixels differs from the one last reported.
    void ReportSize();
    // Where the picture shows, in the top-level window's device pixels.
    QRect DeviceRect() const;
    QSize DeviceSize() const;

    // The picture to fill with a frame of size, top row first; then ShowPicture puts it on
    // the screen before it returns. It paints only this window's pixels into the top-level
    // window's store, so other widgets waiting for a paint follow at Qt's next update; a
    // window not wholly shown (a widget above it, clipped, an effect) is repainted as Qt does.
    QImage &PictureOfSize(const QSize &size);
    void ShowPicture();
    // The same without the picture: the rows of the top-level window's store where a frame
    // of size shows (nStride bytes apart, top row first) to be filled, or null where the
    // picture has to be used. Each non-null answer begins a paint that EndShowInStore ends
    // and puts on the screen; fetch then keeps the frame, and fills the picture when a later
    // paint needs it again, or fails where it no longer has it.
    uchar *BeginShowInStore(const QSize &size, qsizetype &nStride);
    void EndShowInStore(std::function<bool(QImage &)> fetch);
    // Has the picture hold the frame shown last again, before what keeps it goes; where it
    // cannot, the window's next paint draws afresh.
    void TakePictureBack();
    // Whether the screen reads the alpha of the pixels the top-level window's store holds
    // (Wayland's store is premultiplied; X11's is so only for a window of an alpha visual).
    bool StoreKeepsAlpha() const;
    // Why nothing can be drawn here, shown in the window's place; empty to draw again.
    void SetCannotDraw(const QString &strReason);
    QString CannotDraw() const { return m_strCannotDraw; }

    bool m_bNeedsPaint = false;
    bool m_bNeedsErase = false;
    int m_nPixelFormat = 0;

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;
    void moveEvent(QMoveEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;

private:
    explicit AfxChildWindow(QWidget *pParent);
    void SendMouse(UINT nMessage, QMouseEvent *pEvent);
    // Whether the whole window shows, no sibling above it or its parents and no effect.
    bool ShowsWhole() const;
    // Puts the picture on the screen without Qt's paint of the other waiting widgets; false
    // where that cannot be had.
    bool ShowPictureDirectly();
    // Begins a paint of only this window's device pixels, of size, into the top-level window's
    // store; false where that cannot be had.
    bool BeginDirectPaint(const QSize &size);
    void EndDirectPaint();

    // A child object of the window, deleted with it.
    AfxPendingMove *m_pPendingMove;
    QImage m_picture;
    // Where the last frame is while the picture does not hold it.
    std::function<bool(QImage &)> m_fetchPicture;
    // The device pixels and the region of the direct paint under way.
    QRect m_directDevice;
    QRegion m_directRegion;
    QString m_strCannotDraw;
    QSize m_sizeReported;
    bool m_bInPaintEvent = false;
    bool m_bShowing = false;
};
