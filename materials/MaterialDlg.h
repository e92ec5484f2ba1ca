#pragma once

// CMaterialDlg: the names of the predefined materials, as the selection list shows them.

#include "platform/String.h"

class CMaterialDlg
{
public:
    // A copy of the name of preset nIndex; nIndex must lie in 0..27.
    static CString GetMaterialName(int nIndex);
};
