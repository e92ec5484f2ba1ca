#pragma once

// The Qt widget behind a window: for the seam's own files and for the tests, never for the
// program above the seam.

#include "platform/Menu.h"
#include "platform/WinTypes.h"

#include <QWidget>

class QAction;
class QMenu;
class CScrollBar;
class CWnd;

enum class AfxOwnership {
    ObjectOwnsWindow, // deleting the object deletes the widget
    WindowOwnsObject  // the object goes with its widget
};

// The widget of pWnd's window, or null when it has none.
QWidget *AfxWidget(const CWnd *pWnd);
// Where pWnd's child windows live: the content of a scrolling view, else the widget itself.
QWidget *AfxClientWidget(const CWnd *pWnd);
// Binds pWidget to pWnd until either goes.
void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership);
// The nearest window object at or above pWidget, for a control to send its messages to.
CWnd *AfxOwnerWindow(QWidget *pWidget);

// Whether timer nIDEvent of pWnd runs: what no window message tells, for the tests.
bool AfxTimerRunning(const CWnd *pWnd, UINT_PTR nIDEvent);

// A horizontal scroll-bar control that reports its actions to its owner as WM_HSCROLL.
CScrollBar *AfxCreateScrollBarControl(QWidget *pParent, int nDlgCtrlID);

// The Qt menu of hMenu, or null when the handle is no menu (any more).
QMenu *AfxMenu(HMENU hMenu);
HMENU AfxMenuHandle(QMenu *pMenu);
// The command of a menu's item: 0 for a separator, 0xFFFFFFFF for a pop-up or none.
UINT AfxMenuItemID(const QAction *pAction);

inline HWND AfxHandleOf(QWidget *pWidget)
{
    return reinterpret_cast<HWND>(pWidget);
}
