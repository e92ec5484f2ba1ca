#include "platform/window/ScrollBar.h"

#include "platform/window/QtHandle.h"
#include "platform/window/ScrollBar_p.h"
#include "platform/window/WndDispatch_p.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <utility>

namespace {

class SeamScrollBar final : public QScrollBar
{
public:
    explicit SeamScrollBar(QWidget *pParent)
        : QScrollBar(Qt::Horizontal, pParent)
    {
        setFocusPolicy(Qt::NoFocus);
        setSingleStep(1);
        setPageStep(10);
        // Qt's action comes while value() still holds the old position and
        // sliderPosition() the intended one; the position set here is where the bar stays.
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int nAction) {
            const int nIntended = sliderPosition();
            setSliderPosition(value());
            onAction(nAction, nIntended);
        });
    }

protected:
    bool event(QEvent *pEvent) override
    {
        const bool bDone = QScrollBar::event(pEvent);
        // The form's Fusion bar fills every pixel with opaque colour, in every state: a step
        // then repaints the bar alone, not the group box and the form behind it. The style's
        // polish clears the flag (it allows for transient bars), so it is set after each.
        if (pEvent->type() == QEvent::Polish || pEvent->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return bDone;
    }

    void sliderChange(SliderChange eChange) override
    {
        // A new position away from the ends moves the thumb and nothing else: where it was
        // painted last and where it is now are all that change. Fusion draws the thumb's
        // outline a pixel outside the thumb's rectangle.
        const auto inside = [this](int nValue) {
            return nValue > minimum() && nValue < maximum();
        };
        if (eChange == SliderValueChange && !m_thumbPainted.isNull() && inside(value())
            && inside(m_nValuePainted)) {
            update((m_thumbPainted | thumbRect()).adjusted(-2, 0, 2, 0));
            return;
        }
        QScrollBar::sliderChange(eChange);
    }

    void paintEvent(QPaintEvent *pEvent) override
    {
        m_thumbPainted = thumbRect();
        m_nValuePainted = value();
        QScrollBar::paintEvent(pEvent);
    }

    void mousePressEvent(QMouseEvent *pEvent) override
    {
        if (pEvent->button() == Qt::LeftButton || pEvent->button() == Qt::MiddleButton) {
            m_bPressed = true;
            m_nTrackPos = value();
        }
        QScrollBar::mousePressEvent(pEvent);
    }

    void mouseReleaseEvent(QMouseEvent *pEvent) override
    {
        const bool bWasDragging = isSliderDown();
        QScrollBar::mouseReleaseEvent(pEvent);
        if (!m_bPressed || pEvent->buttons() != Qt::NoButton)
            return;
        m_bPressed = false;
        if (bWasDragging)
            send(SB_THUMBPOSITION, m_nTrackPos);
        send(SB_ENDSCROLL, 0);
    }

    void wheelEvent(QWheelEvent *pEvent) override
    {
        // A notch is a line step, as on the arrows; Qt's own wheel handling would move the
        // thumb without asking the owner.
        const QPoint delta = pEvent->angleDelta();
        m_nWheelDelta += delta.y() != 0 ? delta.y() : delta.x();
        bool bMoved = false;
        while (m_nWheelDelta >= 120 || m_nWheelDelta <= -120) {
            send(m_nWheelDelta > 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
            m_nWheelDelta += m_nWheelDelta > 0 ? -120 : 120;
            bMoved = true;
        }
        if (bMoved)
            send(SB_ENDSCROLL, 0);
        pEvent->accept();
    }

    void contextMenuEvent(QContextMenuEvent *pEvent) override
    {
        // Qt's own menu sets the value behind the owner's back; this one speaks in scroll codes.
        QMenu menu(this);
        const QAction *pHere = menu.addAction(QStringLiteral("Scroll Here"));
        const auto addCode = [&menu](const char *pszText, UINT nCode) {
            menu.addAction(QString::fromLatin1(pszText))->setData(nCode);
        };
        menu.addSeparator();
        addCode("Left Edge", SB_LEFT);
        addCode("Right Edge", SB_RIGHT);
        menu.addSeparator();
        addCode("Page Left", SB_PAGELEFT);
        addCode("Page Right", SB_PAGERIGHT);
        menu.addSeparator();
        addCode("Scroll Left", SB_LINELEFT);
        addCode("Scroll Right", SB_LINERIGHT);
        const int nHere = positionAt(pEvent->pos().x());

        const QAction *pChosen = menu.exec(pEvent->globalPos());
        if (!pChosen)
            return;
        if (pChosen == pHere)
            send(SB_THUMBPOSITION, nHere);
        else
            send(pChosen->data().toUInt(), 0);
        send(SB_ENDSCROLL, 0);
    }

private:
    void onAction(int nAction, int nIntended)
    {
        if (nAction == SliderMove) {
            m_nTrackPos = nIntended;
            send(SB_THUMBTRACK, nIntended);
            return;
        }
        const std::pair<int, UINT> codes[] = {
            { SliderSingleStepAdd, SB_LINERIGHT }, { SliderSingleStepSub, SB_LINELEFT },
            { SliderPageStepAdd, SB_PAGERIGHT },   { SliderPageStepSub, SB_PAGELEFT },
            { SliderToMinimum, SB_LEFT },          { SliderToMaximum, SB_RIGHT },
        };
        for (const auto &code : codes) {
            if (code.first == nAction)
                send(code.second, 0);
        }
    }

    QRect thumbRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       this);
    }

    int positionAt(int nX) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarGroove, this);
        const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                    QStyle::SC_ScrollBarSlider, this);
        const int nSpan = groove.width() - thumb.width();
        return QStyle::sliderValueFromPosition(minimum(), maximum(),
                                               nX - groove.x() - thumb.width() / 2, nSpan);
    }

    void send(UINT nCode, int nPos)
    {
        AfxNotifyOwner(this, WM_HSCROLL, nCode, static_cast<UINT>(nPos));
    }

    QRect m_thumbPainted;
    int m_nValuePainted = 0;
    bool m_bPressed = false;
    int m_nTrackPos = 0;
    int m_nWheelDelta = 0;
};

// The scroll-bar control behind pWnd, for nBar SB_CTL; the window's own bars are none.
QAbstractSlider *controlBar(const CWnd *pWnd, int nBar)
{
    return nBar == SB_CTL ? qobject_cast<QAbstractSlider *>(AfxWidget(pWnd)) : nullptr;
}

} // namespace

CScrollBar *AfxCreateScrollBarControl(QWidget *pParent, int nDlgCtrlID)
{
    auto *pBar = new CScrollBar;
    AfxAttachWindow(pBar, new SeamScrollBar(pParent), nDlgCtrlID, AfxOwnership::WindowOwnsObject);
    return pBar;
}

CScrollBar *AfxScrollBarFromHandle(HWND hWnd)
{
    return dynamic_cast<CScrollBar *>(CWnd::FromHandle(hWnd));
}

// Qt repaints a changed bar by itself.
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, [[maybe_unused]] BOOL bRedraw)
{
    if (QAbstractSlider *pBar = controlBar(this, nBar))
        pBar->setRange(nMinPos, nMaxPos);
}

void CWnd::GetScrollRange(int nBar, int *lpMinPos, int *lpMaxPos) const
{
    const QAbstractSlider *pBar = controlBar(this, nBar);
    if (lpMinPos)
        *lpMinPos = pBar ? pBar->minimum() : 0;
    if (lpMaxPos)
        *lpMaxPos = pBar ? pBar->maximum() : 0;
}

int CWnd::GetScrollPos(int nBar) const
{
    const QAbstractSlider *pBar = controlBar(this, nBar);
    return pBar ? pBar->value() : 0;
}

int CWnd::SetScrollPos(int nBar, int nPos, [[maybe_unused]] BOOL bRedraw)
{
    QAbstractSlider *pBar = controlBar(this, nBar);
    if (!pBar)
        return 0;
    const int nOld = pBar->value();
    // The bar keeps itself in range: a position beyond it shows at the nearer end.
    pBar->setValue(nPos);
    return nOld;
}
