#include "materials/MaterialDlg.h"

#include "materials/MaterialTable.h"
#include "platform/window/DataExchange.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CMaterialDlg, CDialog)
END_MESSAGE_MAP()

CMaterialDlg::CMaterialDlg(CWnd *pParent)
    : CDialog(IDD_MATERIAL, pParent),
      m_nSelected(0)
{
}

CMaterialDlg::~CMaterialDlg() = default;

CString CMaterialDlg::GetMaterialName(int nIndex) { return g_materialNames[nIndex]; }

void CMaterialDlg::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MATERIAL_COMBO, m_comboMaterial);
}

BOOL CMaterialDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillMaterialList(&m_comboMaterial);
    return TRUE;
}

void CMaterialDlg::FillMaterialList(CComboBox *pCombo)
{
    // Each opening builds the list anew, so it holds the 28 names once.
    for (int i = 0; i < kMaterialCount; ++i) {
        const CString strName = GetMaterialName(i);
        pCombo->AddString(strName);
    }
    pCombo->SetCurSel(m_nSelected);
}

void CMaterialDlg::OnOK()
{
    // Kept as it comes, -1 included; the edit field's text is never read.
    m_nSelected = m_comboMaterial.GetCurSel();
    CDialog::OnOK();
}
