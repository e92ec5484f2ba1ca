#pragma once

// Builds the controls of a dialog template at their dialog-unit positions, each with its
// window object, and reports their user actions to the owning window as messages.

#include "platform/WinTypes.h"

class QWidget;

// Fills pClient with the controls of template nTemplateID and gives it the template's font and
// size. Returns false, creating nothing, when the resources hold no such template.
bool AfxCreateDialogControls(QWidget *pClient, UINT nTemplateID);
