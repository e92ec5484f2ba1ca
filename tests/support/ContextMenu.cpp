/*
 * Opens and answers a menu through answerPopup: the callback delivers a synthetic context menu
 * event straight to the widget, and the snapshot's bChosen becomes the result.
 */
#include "tests/support/ContextMenu.h"

#include "tests/support/PopupMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

bool chooseFromContextMenu(QWidget *pWidget, const QPoint &pos, const QString &strItem,
                           int nTimeoutMs)
{
    const PopupSnapshot snapshot = answerPopup(
        [pWidget, &pos]() {
            QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pWidget->mapToGlobal(pos));
            QApplication::sendEvent(pWidget, &event);
        },
        strItem, nTimeoutMs);
    return snapshot.bChosen;
}
