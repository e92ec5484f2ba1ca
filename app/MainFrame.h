#pragma once

// CMainFrame: the application's one top-level window, which holds the form.

#include "platform/FrameWnd.h"
#include "preview/DisplaySource.h"

class CMainFrame : public CFrameWnd, public CDisplaySource
{
public:
    CMainFrame() = default;

    int m_nShape = 0;      // 0 sphere, 1 box, 2 surface
    BOOL m_bSmooth = TRUE; // nonzero: smooth shading
    int m_nBackground = 1; // 0 black, 1 gray, 2 white

    PreviewSettings GetDisplaySettings() const override
    {
        return PreviewSettings{ m_nShape, m_bSmooth, m_nBackground };
    }

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;

    DECLARE_MESSAGE_MAP()
};
