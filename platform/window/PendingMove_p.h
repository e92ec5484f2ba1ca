#pragma once

// Pointer motion as the window system hands it to a window: the moves that arrive before the
// window reads its queue are one move, at the latest position with the latest button and key
// state, and the window reads it no more often than its screen shows frames. A move is never
// lost, only joined with the ones after it, so whatever sums the moves' distances gets the
// same total; a button message first takes what is pending, so the order of press, moves and
// release holds.
//
// Leaves out: the time of a move, and any history of the positions joined.

#include "platform/core/WinTypes.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <functional>

class CWnd;
class QWidget;

// A child object of its window, which it goes with.
class AfxPendingMove : public QObject
{
public:
    using Deliver = std::function<void(UINT nFlags, QPoint point)>;
    // deliver gets each move as the window reads it; pWindow's screen sets the pace.
    AfxPendingMove(QWidget *pWindow, Deliver deliver);

    bool IsPending() const { return m_bPending; }

    // A move has arrived.
    void Add(UINT nFlags, const QPoint &point);
    // Delivers the pending move now, if there is one.
    void Flush();

protected:
    void timerEvent(QTimerEvent *pEvent) override;

private:
    QWidget *m_pWindow;
    Deliver m_deliver;
    QBasicTimer m_timer;
    QElapsedTimer m_sinceDelivered;
    UINT m_nFlags = 0;
    QPoint m_point;
    bool m_bPending = false;
};

// Whether a move waits for pWnd to read it, for the tests.
bool AfxMovePending(const CWnd *pWnd);
