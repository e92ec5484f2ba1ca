#pragma once

// CMainFrame: the application's one top-level window, which holds the form and owns the
// preview's display settings, changed by the eight commands of the display menu.

#include "platform/window/CmdUI.h"
#include "platform/docview/FrameWnd.h"
#include "preview/DisplaySource.h"

class CMainFrame : public CFrameWnd, public CDisplaySource
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    // Read by the preview at every frame; only the display commands write them.
    int m_nShape;      // 0 sphere, 1 box, 2 Bezier surface
    int m_bSmooth;     // 1 smooth, 0 flat
    int m_nBackground; // 0 black, 1 gray, 2 white

    PreviewSettings GetDisplaySettings() const override
    {
        return PreviewSettingsFromFrame(m_nShape, m_bSmooth, m_nBackground);
    }

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnSphere();
    void OnUpdateSphere(CCmdUI *pCmdUI);
    void OnBox();
    void OnUpdateBox(CCmdUI *pCmdUI);
    void OnSurface();
    void OnUpdateSurface(CCmdUI *pCmdUI);
    void OnSmooth();
    void OnUpdateSmooth(CCmdUI *pCmdUI);
    void OnFlat();
    void OnUpdateFlat(CCmdUI *pCmdUI);
    void OnBlackBackg();
    void OnUpdateBlackBackg(CCmdUI *pCmdUI);
    void OnGrayBackg();
    void OnUpdateGrayBackg(CCmdUI *pCmdUI);
    void OnWhiteBackg();
    void OnUpdateWhiteBackg(CCmdUI *pCmdUI);
    // The display settings' rows that have no handler above.
    void OnDisplaySetting(UINT nID);
    void OnUpdateDisplaySetting(CCmdUI *pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    // Stores nValue and repaints the whole frame, preview included, unless it is there already.
    void ChangeSetting(int &nSetting, int nValue);
    // Stores the display command's value in its member, as ChangeSetting does; checks the item
    // when the member holds it. An id the display settings do not list does nothing.
    void ChooseDisplaySetting(UINT nID);
    void CheckDisplaySetting(CCmdUI *pCmdUI, UINT nID) const;
};
