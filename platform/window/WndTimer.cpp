// CWnd's timers: SetTimer and KillTimer, each timer's WM_TIMER, and what the tests ask of them.

#include "platform/window/Wnd.h"

#include "platform/window/QtHandle.h"
#include "platform/window/WndTimer_p.h"

#include <QBasicTimer>
#include <QTimerEvent>

#include <map>

namespace {

// A window's timers, by id; a child of its widget, so they end with the window.
class TimerHost : public QObject
{
public:
    // The timers of pWnd's window, made there with bCreate; null without a window.
    static TimerHost *of(const CWnd *pWnd, bool bCreate)
    {
        QWidget *pWidget = AfxWidget(pWnd);
        if (!pWidget)
            return nullptr;
        for (QObject *pChild : pWidget->children()) {
            if (auto *pHost = dynamic_cast<TimerHost *>(pChild))
                return pHost;
        }
        return bCreate ? new TimerHost(pWidget) : nullptr;
    }

    using QObject::QObject;

    // A timer stops as its entry goes.
    std::map<UINT_PTR, QBasicTimer> m_timers;

protected:
    void timerEvent(QTimerEvent *pEvent) override
    {
        for (const auto &timer : m_timers) {
            if (timer.second.timerId() == pEvent->timerId()) {
                // The handler may stop timers or destroy the window: the loop ends first.
                const UINT_PTR nIDEvent = timer.first;
                if (CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(static_cast<QWidget *>(parent()))))
                    pWnd->SendMessage(WM_TIMER, nIDEvent);
                return;
            }
        }
    }
};

} // namespace

// The program's timers all come as WM_TIMER.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, [[maybe_unused]] TIMERPROC lpfnTimer)
{
    TimerHost *pHost = nIDEvent != 0 ? TimerHost::of(this, true) : nullptr;
    if (!pHost)
        return 0;
    // Starting a running timer starts it afresh.
    pHost->m_timers[nIDEvent].start(static_cast<int>(nElapse), pHost);
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    TimerHost *pHost = TimerHost::of(this, false);
    return pHost && pHost->m_timers.erase(nIDEvent) > 0 ? TRUE : FALSE;
}

bool AfxTimerRunning(const CWnd *pWnd, UINT_PTR nIDEvent)
{
    const TimerHost *pHost = TimerHost::of(pWnd, false);
    return pHost && pHost->m_timers.count(nIDEvent) > 0 && pHost->m_timers.at(nIDEvent).isActive();
}
