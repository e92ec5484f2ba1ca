#pragma once

// Opens a widget's context menu as a right click would and chooses one of its items.

#include <QPoint>
#include <QString>

class QWidget;

// Right-clicks pWidget at pos and chooses the enabled item whose text, less any shortcut, is
// strItem. False when no menu opened within nTimeoutMs or it had no such item.
bool chooseFromContextMenu(QWidget *pWidget, const QPoint &pos, const QString &strItem,
                           int nTimeoutMs = 5000);
