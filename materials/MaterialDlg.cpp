#include "materials/MaterialDlg.h"

#include "materials/MaterialTable.h"

CString CMaterialDlg::GetMaterialName(int nIndex)
{
    return g_materialNames[nIndex];
}
