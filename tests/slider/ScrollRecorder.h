#pragma once

// ScrollRecorder: a window that owns one scroll-bar control and notes every WM_HSCROLL the
// control sends it. It moves the thumb only when asked to, as the form does; otherwise the
// thumb has no one to move it.

#include "platform/window/Wnd.h"

#include <QList>

class QScrollBar;
class QWidget;

class ScrollRecorder : public CWnd
{
public:
    // The bar has the range 0..100 and stands at 50.
    explicit ScrollRecorder(bool bMovesThumb);

    QWidget *widget() const;
    QScrollBar *bar() const;

    // One entry for each message, in the order they came.
    QList<uint> codes;
    QList<uint> thumbs;

protected:
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);

    DECLARE_MESSAGE_MAP()

private:
    bool m_bMovesThumb;
    CScrollBar *m_pScrollBar = nullptr;
};
