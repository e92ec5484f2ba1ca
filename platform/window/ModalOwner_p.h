#pragma once

// Gives the activation back to the owner of a modal dialog when it ends (CDialog's, a message
// box, and Qt's own open, save, print, print preview and print setup dialogs), as a window
// manager hands it on: without one, the owner stays inactive and its keys go to the focused
// control instead of its menu bar and accelerators.
// Leaves out: activating the dialog as it comes up; without a window manager it becomes active
// once the user clicks into it.

#include <QPointer>
#include <QWidget>

class CWnd;

// The window that owns a message box or a modal dialog given no parent: the application's main
// window, which the room that holds the application object names here (it sits above this one).
void AfxSetMainWndSource(CWnd *const *ppMainWnd);
CWnd *AfxMainWnd();

class AfxModalOwner
{
public:
    // pOwner: any widget of the owning window, or null for none. Make the guard before the
    // dialog, so that it ends after the dialog has gone.
    explicit AfxModalOwner(QWidget *pOwner);
    ~AfxModalOwner();
    AfxModalOwner(const AfxModalOwner &) = delete;
    AfxModalOwner &operator=(const AfxModalOwner &) = delete;

    QWidget *Owner() const { return m_pOwner; }

private:
    QPointer<QWidget> m_pOwner;
};
