#pragma once

// The Qt widget behind a window: for the seam's own files and for the tests, never for the
// program above the seam.

#include "platform/window/Menu.h"
#include "platform/core/WinTypes.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class CScrollBar;
class CWnd;
class QIcon;

enum class AfxOwnership {
    ObjectOwnsWindow, // deleting the object deletes the widget
    WindowOwnsObject, // the object goes with its widget
    Borrowed          // a member object bound to a control that goes with its dialog
};

// What a control of a window class does with the messages of its class (a combo box's CB_
// messages): the default processing of a message that no message map takes.
class AfxControlClass
{
public:
    virtual ~AfxControlClass() = default;
    virtual LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The widget of pWnd's window, or null when it has none.
QWidget *AfxWidget(const CWnd *pWnd);
// Where pWnd's child windows live: the content of a scrolling view, else the widget itself.
QWidget *AfxClientWidget(const CWnd *pWnd);
// Binds pWidget to pWnd until either goes.
void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership);
// How a control tells its owner, the nearest window object above it, what the user did:
// message with nLow and nHigh as wParam, and the control's handle as lParam.
void AfxNotifyOwner(QWidget *pControl, UINT message, UINT nLow, UINT nHigh);
// Makes pWnd the object of the control hWnd in place of the one the dialog builder gave it;
// false when hWnd is no window of ours.
bool AfxSubclassWindow(CWnd *pWnd, HWND hWnd);

// The window that owns a message box or a modal dialog given no parent: the application's main
// window, which the room that holds the application object names here (it sits above this one).
void AfxSetMainWndSource(CWnd *const *ppMainWnd);
CWnd *AfxMainWnd();

// Whether a message handler is running: a nested loop below it (a pop-up menu's, a modal
// dialog's) must not delete the windows whose handlers wait for it to end.
bool AfxHandlerRunning();
// Calls call from the event loop once no handler runs any more (soon, if none runs now).
void AfxAfterHandlers(std::function<void()> call);

// The picture behind an icon handle; the null icon for null.
QIcon AfxIconOf(HICON hIcon);

// Whether timer nIDEvent of pWnd runs: what no window message tells, for the tests.
bool AfxTimerRunning(const CWnd *pWnd, UINT_PTR nIDEvent);

// A horizontal scroll-bar control that reports its actions to its owner as WM_HSCROLL.
CScrollBar *AfxCreateScrollBarControl(QWidget *pParent, int nDlgCtrlID);
// A combo box of the simple kind, an edit field over a list that is always shown.
QWidget *AfxCreateComboBoxControl(QWidget *pParent, DWORD dwStyle);
// The stand-in for the classic face is wider than it: font narrowed just enough for the widest
// of texts to fit nRoom pixels (to half its width at most), or font itself where they fit.
QFont AfxFitFont(QFont font, const QStringList &texts, int nRoom);

// An icon of the PNG files at paths, each read as PNG only: a reader left to find the format
// asks every image plugin (gif, ico, jpeg, ...) first, loading each. Unreadable ones are left out.
QIcon AfxIconFromPngs(const QStringList &paths);

// The Qt menu of hMenu, or null when the handle is no menu (any more).
QMenu *AfxMenu(HMENU hMenu);
HMENU AfxMenuHandle(QMenu *pMenu);
// The command of a menu's item: 0 for a separator, 0xFFFFFFFF for a pop-up or none.
UINT AfxMenuItemID(const QAction *pAction);

inline HWND AfxHandleOf(QWidget *pWidget)
{
    return reinterpret_cast<HWND>(pWidget);
}
