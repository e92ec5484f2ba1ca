#pragma once

// CFormView: a scrolling view whose controls come from a dialog template.
// Leaves out: dialog bars and forms outside a frame.

#include "platform/docview/ScrollView.h"

class CFormView : public CScrollView
{
    DECLARE_DYNAMIC(CFormView)

public:
    explicit CFormView(UINT nIDTemplate);

    // Creates the view's window with its controls inside pParentWnd; a frame takes it as its
    // client area. Returns FALSE when the template is missing.
    BOOL Create(CWnd *pParentWnd) override;

    // Writes the members into the controls once before the derived view fills them.
    void OnInitialUpdate() override;

private:
    UINT m_nIDTemplate;
};
