#pragma once

// CFrameWnd: the top-level window that holds a view; it deletes itself with its window.

#include "platform/Wnd.h"

class CView;

class CFrameWnd : public CWnd
{
public:
    // Creates the window, captioned pszTitle, at the size that PreCreateWindow settles.
    BOOL Create(const char *pszTitle);

    CView *GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView *pView) { m_pViewActive = pView; }

    // Gives the active view its initial update.
    void InitialUpdateFrame();

    // A command goes to the active view first, then to the frame, then to the application.
    BOOL OnCmdMsg(UINT nID, int nCode) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    CView *m_pViewActive = nullptr;
};
