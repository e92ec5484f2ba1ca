#pragma once

// Reading back what the live preview shows.
//
// PreviewFrame(pPreview): the preview's current frame as it is on the screen now, in the
// preview's client size in the screen's device pixels, which are the logical ones at scale 1
// (QImage::Format_RGB32, top row first). It reads the window system's
// pixels of the top-level window where the preview shows, so it sees what the last swap
// showed and draws nothing itself: to read a frame of the current state, repaint first
// (RedrawWindow, or a handler that repaints). A preview without a window, or one not yet exposed on
// the screen (see WaitForPreviewExposed), gives a null image. The pixels are the screen's: at 24
// bits of depth each channel is the frame's 8-bit value.
//
// WaitForPreviewExposed(pPreview): waits (up to Qt Test's default 5 s) until the preview's
// top-level window is on the screen and the preview shown in it; false when it never comes or there
// is no window.
//
// RedrawnPreviewFrame(pPreview): repaints the preview and reads back that very frame. Being
// on the screen is not the end of the window system's work on the window: its last size
// change and exposures can still be on the way, and a frame drawn before they are handled is
// of the old size, or is overwritten while it is read. So the window system is caught up
// with first (a round trip, its events handled), the frame is drawn, and it is read back
// only once the server has shown it; an exposure or a size change that arrives meanwhile, or
// a read-back whose size is not the window's, starts the round again. Null when no settled
// frame came within nTimeoutMs.
//
// PixelsApart(left, right): how many pixels of two pictures of one size differ by more than 2
// in any channel, the room a render and the screen's copy of it may differ by.
//
// ExtentOf(image, background): the smallest rectangle that holds every pixel of image that
// is not the background colour; empty when there is none.

#include <QImage>
#include <QRect>

class CWnd;

// Any COGLWindow will do; the program's one is the preview.
QImage PreviewFrame(const CWnd *pPreview);
bool WaitForPreviewExposed(const CWnd *pPreview);
QImage RedrawnPreviewFrame(CWnd *pPreview, int nTimeoutMs = 5000);
QRect ExtentOf(const QImage &image, QRgb background);
int PixelsApart(const QImage &left, const QImage &right);
