#pragma once

// Drives a modal dialog from inside its own loop: runs the code that opens it and, once the
// dialog is active on screen, the user's part; a dialog that the user's part leaves open is closed
// afterwards so that a failing check cannot leave the test waiting.

#include <functional>

class QDialog;

struct ModalRun
{
    bool bShown = false;    // a dialog came up
    bool bLeftOpen = false; // it was still open when the user's part had run
};

ModalRun runModal(const std::function<void()> &open,
                  const std::function<void(QDialog *)> &interact);

// The close box's request, as the window manager delivers it to the dialog's window.
void pressCloseBox(QDialog *pDialog);
