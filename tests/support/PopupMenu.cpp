/*
 * Answers a pop-up menu from inside whatever event loop is running when it shows: a
 * one-millisecond timer, started before open, finds the active menu, records it, and picks an item
 * or closes it.
 */
#include "tests/support/PopupMenu.h"

#include "tests/support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

PopupSnapshot answerPopup(const std::function<void()> &open, const QString &strChoose,
                          int nTimeoutMs)
{
    PopupSnapshot snapshot;
    bool bDone = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        auto *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!pMenu || !pMenu->isVisible())
            return;
        // Stopped before the menu is answered, as the key press or the close may run events in
        // which another tick would start over.
        timer.stop();
        snapshot.bShown = true;
        snapshot.topLeft = pMenu->geometry().topLeft();
        QAction *pChoice = nullptr;
        const QList<QAction *> actions = pMenu->actions();
        for (QAction *pAction : actions) {
            if (pAction->isSeparator())
                continue;
            const QString strText = pAction->text();
            snapshot.items << strText;
            if (pAction->isChecked())
                snapshot.checked << strText;
            if (pAction->isEnabled())
                snapshot.enabled << strText;
            // An item's text may end in its key after a tab ("&Paste\tCtrl+V").
            if (pAction->isEnabled() && !strChoose.isEmpty()
                && strText.section(QLatin1Char('\t'), 0, 0) == strChoose)
                pChoice = pAction;
        }
        if (pChoice) {
            // Return triggers the active item, so the choice is made active first.
            pMenu->setActiveAction(pChoice);
            snapshot.bChosen = true;
            QTest::keyClick(pMenu, Qt::Key_Return);
        } else {
            pMenu->close();
        }
        bDone = true;
    });
    // Started ahead of open, which may not return until the menu has closed.
    timer.start();
    open();
    (void)waitUntil([&bDone]() { return bDone; }, nTimeoutMs);
    return snapshot;
}
