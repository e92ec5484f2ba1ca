#pragma once

// CAboutDlg: the About box, dialog 100, with the application icon and an OK button.

#include "platform/window/Dialog.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    DECLARE_MESSAGE_MAP()
};
