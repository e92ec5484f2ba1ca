#pragma once

// CDialog: a modal dialog built from its template.
// Offers: DoModal, which builds the window anew from the template each time, runs a nested
// modal loop and gives IDOK for OK and for Enter on the default button, IDCANCEL for Cancel,
// Esc and the close box, and -1 when the dialog cannot be run; OnInitDialog, which exchanges
// data first; OnOK (UpdateData TRUE, then ends with IDOK), OnCancel, EndDialog.
// With no parent the dialog belongs to the application's main window.
// Leaves out: modeless dialogs, focus set by OnInitDialog (TRUE gives the focus to the first
// tab stop, FALSE leaves it where the window system puts it), dialog-level help.

#include "platform/window/Wnd.h"

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    // Ends the modal loop; DoModal gives nResult.
    void EndDialog(int nResult);

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTemplate;
    CWnd *m_pParentWnd;
    int m_nModalResult = -1;
};
