#include "platform/window/PendingMove_p.h"

#include "platform/window/QtHandle.h"

#include <QScreen>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

AfxPendingMove::AfxPendingMove(QWidget *pWindow, Deliver deliver)
    : QObject(pWindow),
      m_pWindow(pWindow),
      m_deliver(std::move(deliver))
{
}

void AfxPendingMove::Add(UINT nFlags, const QPoint &point)
{
    m_nFlags = nFlags;
    m_point = point;
    if (m_bPending)
        return;
    m_bPending = true;
    // A frame drawn sooner than the screen's next one would never be seen: the move waits
    // for it, taking in those that come meanwhile. Moves further apart go at the next turn of
    // the event loop, after the input that has already arrived.
    const QScreen *pScreen = m_pWindow->screen();
    const qreal dRate = pScreen && pScreen->refreshRate() > 1.0 ? pScreen->refreshRate() : 60.0;
    const qint64 nFrameMs = qRound64(1000.0 / dRate);
    const qint64 nSince = m_sinceDelivered.isValid() ? m_sinceDelivered.elapsed() : nFrameMs;
    m_timer.start(static_cast<int>(std::max<qint64>(0, nFrameMs - nSince)), Qt::PreciseTimer, this);
}

void AfxPendingMove::Flush()
{
    if (!m_bPending)
        return;
    m_bPending = false;
    m_timer.stop();
    m_sinceDelivered.start();
    m_deliver(m_nFlags, m_point);
}

void AfxPendingMove::timerEvent(QTimerEvent *pEvent)
{
    if (pEvent->timerId() == m_timer.timerId())
        Flush();
    else
        QObject::timerEvent(pEvent);
}

bool AfxMovePending(const CWnd *pWnd)
{
    const QWidget *pWidget = AfxWidget(pWnd);
    for (const QObject *pChild : pWidget ? pWidget->children() : QObjectList()) {
        if (const auto *pMove = dynamic_cast<const AfxPendingMove *>(pChild))
            return pMove->IsPending();
    }
    return false;
}
