#pragma once

// The Qt widget behind a window and the window object of a widget: for the seam's own files and
// for the tests, never for the program above the seam. Each control's own back door is its
// *_p.h beside it.

#include "platform/core/WinTypes.h"

#include <QWidget>

class CWnd;

enum class AfxOwnership {
    ObjectOwnsWindow, // deleting the object deletes the widget
    WindowOwnsObject, // the object goes with its widget
    Borrowed          // a member object bound to a control that goes with its dialog
};

// The widget of pWnd's window, or null when it has none.
QWidget *AfxWidget(const CWnd *pWnd);
// Where pWnd's child windows live: the content of a scrolling view, else the widget itself.
QWidget *AfxClientWidget(const CWnd *pWnd);
// Binds pWidget to pWnd until either goes.
void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership);
// Makes pWnd the object of the control hWnd in place of the one the dialog builder gave it;
// false when hWnd is no window of ours.
bool AfxSubclassWindow(CWnd *pWnd, HWND hWnd);

inline HWND AfxHandleOf(QWidget *pWidget) { return reinterpret_cast<HWND>(pWidget); }
