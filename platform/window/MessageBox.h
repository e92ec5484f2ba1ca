#pragma once

// AfxMessageBox: a modal message box captioned with the application's title.
// Leaves out: the icons, buttons and default-button styles of nType other than MB_OK; help.

#include "platform/core/WinTypes.h"

// Shows pszText with an OK button until the user closes it; returns IDOK.
int AfxMessageBox(const char *pszText, UINT nType = MB_OK);
