#pragma once

// The combo-box control as the dialog builder makes it, for the seam's files.

#include "platform/core/WinTypes.h"

class QWidget;

// A combo box of the simple kind, an edit field over a list that is always shown.
QWidget *AfxCreateComboBoxControl(QWidget *pParent, DWORD dwStyle);
