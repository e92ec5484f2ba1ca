#pragma once

// How messages reach a window beyond its message map: a control class's own processing, a
// control's notification to its owner, and calls that wait until no handler runs.

#include "platform/core/WinTypes.h"

#include <functional>

class QWidget;

// What a control of a window class does with the messages of its class (a combo box's CB_
// messages): the default processing of a message that no message map takes.
class AfxControlClass
{
public:
    virtual ~AfxControlClass() = default;
    virtual LRESULT ClassProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// How a control tells its owner, the nearest window object above it, what the user did:
// message with nLow and nHigh as wParam, and the control's handle as lParam.
void AfxNotifyOwner(QWidget *pControl, UINT message, UINT nLow, UINT nHigh);

// Whether a message handler is running: a nested loop below it (a pop-up menu's, a modal
// dialog's) must not delete the windows whose handlers wait for it to end.
bool AfxHandlerRunning();
// Calls call from the event loop once no handler runs any more (soon, if none runs now).
void AfxAfterHandlers(std::function<void()> call);
