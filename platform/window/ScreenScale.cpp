#include "platform/window/ScreenScale_p.h"

#include <QApplication>
#include <QBasicTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

namespace {

const char kFollowerName[] = "velto-screen-scale";
// How often a Wayland window asks its screen for its ratio: soon enough to be at once to the
// eye, and a comparison of two numbers costs nothing an idle editor would show.
constexpr int kAskEveryMs = 250;

class ScreenScaleFollower : public QObject
{
public:
    explicit ScreenScaleFollower(QWidget *pTopLevel)
        : QObject(pTopLevel),
          m_pTopLevel(pTopLevel)
    {
        setObjectName(QLatin1String(kFollowerName));
        pTopLevel->installEventFilter(this);
        // A modal window or a pop-up that held the change back has gone.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &ScreenScaleFollower::Check);
        // Where only an output's scale changes (mutter's logical monitors in device pixels),
        // Qt 6.4's Wayland screen takes the new one without a signal or an event to any
        // window: then only asking finds it.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            m_ask.start(kAskEveryMs, this);
        Check();
    }

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        if (pObject == m_pTopLevel
            && (pEvent->type() == QEvent::Show || pEvent->type() == QEvent::WindowStateChange))
            Check();
        return false;
    }

    void timerEvent(QTimerEvent *pEvent) override
    {
        if (pEvent->timerId() == m_ask.timerId())
            Check();
    }

private:
    // Hears of the window's screen, and of that screen's changes: Qt tells of a new scale
    // through the screen's geometry (its size in logical pixels) and its dots per inch.
    void Watch(QWindow *pHandle)
    {
        if (pHandle != m_pHandle) {
            if (m_pHandle)
                disconnect(m_pHandle, nullptr, this, nullptr);
            m_pHandle = pHandle;
            if (pHandle)
                connect(pHandle, &QWindow::screenChanged, this, &ScreenScaleFollower::Check);
        }
        QScreen *pScreen = pHandle ? pHandle->screen() : nullptr;
        if (pScreen == m_pScreen)
            return;
        if (m_pScreen)
            disconnect(m_pScreen, nullptr, this, nullptr);
        m_pScreen = pScreen;
        if (!pScreen)
            return;
        connect(pScreen, &QScreen::geometryChanged, this, &ScreenScaleFollower::Check);
        connect(pScreen, &QScreen::physicalDotsPerInchChanged, this, &ScreenScaleFollower::Check);
        connect(pScreen, &QScreen::logicalDotsPerInchChanged, this, &ScreenScaleFollower::Check);
    }

    // The screen's ratio when the window's differs from it and may be made again now; else 0.
    qreal StaleFor()
    {
        QWindow *pHandle = m_pTopLevel->windowHandle();
        Watch(pHandle);
        if (!pHandle || !pHandle->handle() || !m_pScreen)
            return 0.0;
        const qreal dScreen = m_pScreen->devicePixelRatio();
        if (qFuzzyCompare(dScreen, pHandle->devicePixelRatio())) {
            m_dMadeAgainFor = 0.0;
            return 0.0;
        }
        // Hiding the window would end a modal loop on it or over it, close a menu, or cut a
        // drag short.
        if (qFuzzyCompare(dScreen, m_dMadeAgainFor) || !m_pTopLevel->isVisible()
            || m_pTopLevel->isMinimized() || QApplication::activeModalWidget()
            || QApplication::activePopupWidget() || QGuiApplication::mouseButtons() != Qt::NoButton)
            return 0.0;
        return dScreen;
    }

    void Check()
    {
        // Not inside Qt's own handling of the screen's change: from the event loop, once.
        if (m_bQueued || StaleFor() == 0.0)
            return;
        m_bQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this]() {
                m_bQueued = false;
                MakeAgain();
            },
            Qt::QueuedConnection);
    }

    void MakeAgain()
    {
        const qreal dScreen = StaleFor();
        if (dScreen == 0.0)
            return;
        m_dMadeAgainFor = dScreen;
        // Hidden first: a platform window destroyed under a shown widget hides the widget
        // without its own hide, and its show is then taken for one already done. Shown again,
        // the widget makes a new platform window, at the screen's ratio, and keeps its
        // geometry, state and focus widget. No activation is asked for: the compositor gives a
        // new window the focus by its own rules, and a Wayland one without the activation
        // protocol would only say on stderr that it cannot.
        m_pTopLevel->hide();
        m_pTopLevel->windowHandle()->destroy();
        m_pTopLevel->show();
    }

    QWidget *m_pTopLevel;
    QPointer<QWindow> m_pHandle;
    QPointer<QScreen> m_pScreen;
    QBasicTimer m_ask;
    qreal m_dMadeAgainFor = 0.0;
    bool m_bQueued = false;
};

} // namespace

void AfxFollowScreenScale(QWidget *pTopLevel)
{
    if (!pTopLevel
        || pTopLevel->findChild<QObject *>(QLatin1String(kFollowerName),
                                           Qt::FindDirectChildrenOnly))
        return;
    new ScreenScaleFollower(pTopLevel);
}
