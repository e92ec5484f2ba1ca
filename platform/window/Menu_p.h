#pragma once

// The Qt menus behind menu handles, for the seam's files and the tests.

#include "platform/window/Menu.h"

class QAction;
class QMenu;

// The Qt menu of hMenu, or null when the handle is no menu (any more).
QMenu *AfxMenu(HMENU hMenu);
HMENU AfxMenuHandle(QMenu *pMenu);
// The command of a menu's item: 0 for a separator, 0xFFFFFFFF for a pop-up or none.
UINT AfxMenuItemID(const QAction *pAction);
