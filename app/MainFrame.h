#pragma once

// CMainFrame: the application's one top-level window, which holds the form.

#include "platform/FrameWnd.h"

class CMainFrame : public CFrameWnd
{
public:
    CMainFrame() = default;

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;

    DECLARE_MESSAGE_MAP()
};
