#pragma once

// CVeltoApp: the application object; its start-up registers the document template, opens the
// document the command line names (or a new one) and shows the main window.

#include "platform/docview/WinApp.h"

class CVeltoApp : public CWinApp
{
public:
    BOOL InitInstance() override;

protected:
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
