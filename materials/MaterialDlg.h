#pragma once

// CMaterialDlg: the modal dialog that offers the predefined materials by name in a simple
// combo box; OK stores the chosen index (-1 for none), which the next opening selects again.

#include "platform/window/ComboBox.h"
#include "platform/window/Dialog.h"
#include "platform/core/String.h"

class CMaterialDlg : public CDialog
{
public:
    // Creates no window; m_nSelected starts at 0, the start-up material.
    explicit CMaterialDlg(CWnd *pParent);
    ~CMaterialDlg() override;

    CComboBox m_comboMaterial;
    int m_nSelected;

    // A copy of the name of preset nIndex; nIndex must lie in 0..27.
    static CString GetMaterialName(int nIndex);
    // Appends the 28 names in table order and selects m_nSelected (-1: nothing).
    void FillMaterialList(CComboBox *pCombo);
    int GetSelected() const { return m_nSelected; }

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
