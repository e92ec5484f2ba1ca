#pragma once

// CVeltoApp: the application object; its start-up builds the main window with the form.

#include "platform/WinApp.h"

class CVeltoApp : public CWinApp
{
public:
    BOOL InitInstance() override;
};
