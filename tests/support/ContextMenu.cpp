#include "tests/support/ContextMenu.h"

#include "tests/support/Wait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

bool chooseFromContextMenu(QWidget *pWidget, const QPoint &pos, const QString &strItem)
{
    bool bChosen = false;
    bool bDone = false;
    QTimer timer;
    timer.setInterval(1);
    // The menu may run its own loop or merely pop up; watching from a timer serves both.
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        auto *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!pMenu || !pMenu->isVisible())
            return;
        timer.stop();
        bDone = true;
        const QList<QAction *> actions = pMenu->actions();
        for (QAction *pAction : actions) {
            if (pAction->text().section(QLatin1Char('\t'), 0, 0) != strItem
                || !pAction->isEnabled())
                continue;
            pMenu->setActiveAction(pAction);
            bChosen = true;
            QTest::keyClick(pMenu, Qt::Key_Return);
            return;
        }
        pMenu->close();
    });
    timer.start();

    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pWidget->mapToGlobal(pos));
    QApplication::sendEvent(pWidget, &event);
    if (!waitUntil([&bDone]() { return bDone; }))
        return false;
    return bChosen;
}
