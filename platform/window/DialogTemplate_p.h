#pragma once

// Builds the controls of a dialog template at their dialog-unit positions, each with its
// window object, and reports their user actions to the owning window as messages.
// Offers: statics (left or centred text, '&' as mnemonic mark unless SS_NOPREFIX, white
// rectangle, icon by "#number"), group boxes in the classic look, single- and multi-line
// edit boxes (EN_CHANGE; no ES_WANTRETURN: Enter is the surrounding window's, Ctrl+Enter
// breaks the line; a single-line box's text ends at its first NUL), horizontal scroll bars,
// push buttons (BN_CLICKED; BS_DEFPUSHBUTTON is pressed by Enter), simple combo boxes;
// WS_TABSTOP in template order as the tab order.
// Leaves out: mnemonics that move the focus, check and radio buttons, list boxes,
// drop-down combo boxes, vertical scroll bars; edit boxes' line ends, length limits and
// character filters.

#include "platform/core/WinTypes.h"

class QWidget;

// Fills pClient with the controls of template nTemplateID and gives it the template's font and
// size. Returns false, creating nothing, when the resources hold no such template.
bool AfxCreateDialogControls(QWidget *pClient, UINT nTemplateID);
