/*
 * Turns display commands into three stored integers and a repaint. A command id is looked up in
 * the display settings table, whose row gives a group and a value; memberOf turns the group into
 * one of the frame's members, and ChangeSetting writes it. The menu's check marks take the same
 * lookup but only compare, so the table decides both what a command stores and when its item is
 * checked.
 */
#include "app/MainFrame.h"

#include "preview/DisplaySettings.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
    ON_COMMAND(ID_SPHERE, OnSphere)
    ON_UPDATE_COMMAND_UI(ID_SPHERE, OnUpdateSphere)
    ON_COMMAND(ID_BOX, OnBox)
    ON_UPDATE_COMMAND_UI(ID_BOX, OnUpdateBox)
    ON_COMMAND(ID_SURFACE, OnSurface)
    ON_UPDATE_COMMAND_UI(ID_SURFACE, OnUpdateSurface)
    ON_COMMAND(ID_SMOOTH, OnSmooth)
    ON_UPDATE_COMMAND_UI(ID_SMOOTH, OnUpdateSmooth)
    ON_COMMAND(ID_FLAT, OnFlat)
    ON_UPDATE_COMMAND_UI(ID_FLAT, OnUpdateFlat)
    ON_COMMAND(ID_BLACK_BACKG, OnBlackBackg)
    ON_UPDATE_COMMAND_UI(ID_BLACK_BACKG, OnUpdateBlackBackg)
    ON_COMMAND(ID_GRAY_BACKG, OnGrayBackg)
    ON_UPDATE_COMMAND_UI(ID_GRAY_BACKG, OnUpdateGrayBackg)
    ON_COMMAND(ID_WHITE_BACKG, OnWhiteBackg)
    ON_UPDATE_COMMAND_UI(ID_WHITE_BACKG, OnUpdateWhiteBackg)
    ON_COMMAND_RANGE(FirstDisplayCommand(), LastDisplayCommand(), OnDisplaySetting)
    ON_UPDATE_COMMAND_UI_RANGE(FirstDisplayCommand(), LastDisplayCommand(), OnUpdateDisplaySetting)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_nShape(kStartShape),
      m_bSmooth(kStartSmooth),
      m_nBackground(kStartBackground)
{
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT &cs)
{
    // The size is put in before the base call so that the base sees it; the other fields pass on
    // as they came.
    cs.cx = 680;
    cs.cy = 520;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 from WM_CREATE makes the system abandon the window.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CMainFrame::OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // The base goes first, so the enabling below has the last word on these items.
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (!pPopupMenu)
        return;
    // In the table's order: Smooth, Flat, Sphere, Box, Surface, Black, Gray, White. A menu
    // without one of these ids is left as it is.
    for (const DisplaySetting &setting : g_displaySettings)
        EnableMenuItem(pPopupMenu->m_hMenu, static_cast<UINT>(setting.nCommandId),
                       MF_BYCOMMAND | MF_ENABLED);
}

// nSetting refers to the frame's own member, so the assignment changes what GetDisplaySettings
// returns. With m_nShape at 0, a value of 1 is stored and painted; a second 1 returns early
// without a repaint.
void CMainFrame::ChangeSetting(int &nSetting, int nValue)
{
    if (nSetting == nValue)
        return;
    // Must come before the redraw: RDW_UPDATENOW paints before the call returns, and would show
    // the old value.
    nSetting = nValue;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

namespace {

// The member that holds a display group's value.
int CMainFrame::*memberOf(DisplayGroup eGroup)
{
    switch (eGroup) {
    case DisplayGroup::Shading:
        // An int like the other two, so one pointer-to-member type serves all the groups.
        return &CMainFrame::m_bSmooth;
    case DisplayGroup::Shape:
        return &CMainFrame::m_nShape;
    case DisplayGroup::Background:
        break;
    }
    // Also reached by a group without a case above, so a new group needs its own or its commands
    // would change the background.
    return &CMainFrame::m_nBackground;
}

} // namespace

void CMainFrame::ChooseDisplaySetting(UINT nID)
{
    if (const DisplaySetting *pSetting = FindDisplaySetting(static_cast<int>(nID)))
        ChangeSetting(this->*memberOf(pSetting->eGroup), pSetting->nValue);
}

void CMainFrame::CheckDisplaySetting(CCmdUI *pCmdUI, UINT nID) const
{
    // Items of one group compare against the same member, so storing one value unchecks the others
    // at their next update.
    if (const DisplaySetting *pSetting = FindDisplaySetting(static_cast<int>(nID)))
        pCmdUI->SetCheck(this->*memberOf(pSetting->eGroup) == pSetting->nValue ? 1 : 0);
}

void CMainFrame::OnSphere() { ChooseDisplaySetting(ID_SPHERE); }
void CMainFrame::OnUpdateSphere(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_SPHERE); }
void CMainFrame::OnBox() { ChooseDisplaySetting(ID_BOX); }
void CMainFrame::OnUpdateBox(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_BOX); }
void CMainFrame::OnSurface() { ChooseDisplaySetting(ID_SURFACE); }
void CMainFrame::OnUpdateSurface(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_SURFACE); }
void CMainFrame::OnSmooth() { ChooseDisplaySetting(ID_SMOOTH); }
void CMainFrame::OnUpdateSmooth(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_SMOOTH); }
void CMainFrame::OnFlat() { ChooseDisplaySetting(ID_FLAT); }
void CMainFrame::OnUpdateFlat(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_FLAT); }
void CMainFrame::OnBlackBackg() { ChooseDisplaySetting(ID_BLACK_BACKG); }
void CMainFrame::OnUpdateBlackBackg(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_BLACK_BACKG); }
void CMainFrame::OnGrayBackg() { ChooseDisplaySetting(ID_GRAY_BACKG); }
void CMainFrame::OnUpdateGrayBackg(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_GRAY_BACKG); }
void CMainFrame::OnWhiteBackg() { ChooseDisplaySetting(ID_WHITE_BACKG); }
void CMainFrame::OnUpdateWhiteBackg(CCmdUI *pCmdUI) { CheckDisplaySetting(pCmdUI, ID_WHITE_BACKG); }
void CMainFrame::OnDisplaySetting(UINT nID) { ChooseDisplaySetting(nID); }
void CMainFrame::OnUpdateDisplaySetting(CCmdUI *pCmdUI)
{
    // The update handler is passed no id, unlike OnDisplaySetting, so it takes the item's own.
    CheckDisplaySetting(pCmdUI, pCmdUI->m_nID);
}
