/*
 * Builds a small window with one live scroll bar and logs the scroll messages that reach it
 * through the message map. The constructor has to create the control before bar() can find its Qt
 * widget. OnHScroll logs first and then, if asked, plays the owner's part by setting the new
 * position itself.
 */
#include "ScrollRecorder.h"

#include "platform/window/QtHandle.h"
#include "platform/window/ScrollBar_p.h"
#include "platform/window/ScrollBar.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

BEGIN_MESSAGE_MAP(ScrollRecorder, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

ScrollRecorder::ScrollRecorder(bool bMovesThumb)
    : m_bMovesThumb(bMovesThumb)
{
    auto *pWidget = new QWidget;
    pWidget->resize(340, 60);
    AfxAttachWindow(this, pWidget, 0, AfxOwnership::ObjectOwnsWindow);
    m_pScrollBar = AfxCreateScrollBarControl(pWidget, 1);
    QScrollBar *pBar = bar();
    pBar->setGeometry(20, 20, 300, pBar->sizeHint().height());
    m_pScrollBar->SetScrollRange(SB_CTL, 0, 100);
    m_pScrollBar->SetScrollPos(SB_CTL, 50);
}

QWidget *ScrollRecorder::widget() const { return AfxWidget(this); }

QScrollBar *ScrollRecorder::bar() const
{
    return qobject_cast<QScrollBar *>(AfxWidget(m_pScrollBar));
}

void ScrollRecorder::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar)
{
    // Logged before the early return, so both lists grow together whoever moves the thumb, and the
    // same index in each belongs to the same message.
    codes << nSBCode;
    thumbs << nPos;
    if (!m_bMovesThumb || pScrollBar != m_pScrollBar)
        return;
    int nMin = 0;
    int nMax = 0;
    pScrollBar->GetScrollRange(SB_CTL, &nMin, &nMax);
    const int nCurrent = pScrollBar->GetScrollPos(SB_CTL);
    int nNew = nCurrent;
    switch (nSBCode) {
    case SB_LINELEFT:
        nNew = nCurrent - 1;
        break;
    case SB_LINERIGHT:
        nNew = nCurrent + 1;
        break;
    case SB_PAGELEFT:
        nNew = nCurrent - 10;
        break;
    case SB_PAGERIGHT:
        nNew = nCurrent + 10;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        nNew = static_cast<int>(nPos);
        break;
    case SB_LEFT:
        nNew = nMin;
        break;
    case SB_RIGHT:
        nNew = nMax;
        break;
    default:
        break;
    }
    // A step may overshoot: from 95 a page right gives 105, which is held to 100. SB_ENDSCROLL
    // matches no case, so nNew is still nCurrent and the thumb stays.
    pScrollBar->SetScrollPos(SB_CTL, std::clamp(nNew, nMin, nMax));
}
