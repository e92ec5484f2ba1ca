/*
 * Turns menu commands into display settings for the preview. Each command handler passes its field
 * and a constant to ChangeSetting, and the paired update handler compares the same field with the
 * same constant to set the check mark. The three int fields are the only state, so the choices in
 * a group exclude each other without any code that clears the old mark. A new choice needs the
 * same constant in both of its handlers.
 */
#include "app/MainFrame.h"

#include "res/resource.h"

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
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
    : m_nShape(0),
      m_bSmooth(1),
      m_nBackground(1)
{
}

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT &cs)
{
    // Set before the base class call, which receives the same structure and so sees this size.
    cs.cx = 680;
    cs.cy = 520;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 from WM_CREATE makes the window's creation fail.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CMainFrame::OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // The base class goes first, so that the enabling below has the last word on these items;
    // their update handlers set only the check mark.
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (!pPopupMenu)
        return;
    // A menu without one of these ids is left as it is.
    for (const int nID : { ID_SMOOTH, ID_FLAT, ID_SPHERE, ID_BOX, ID_SURFACE, ID_BLACK_BACKG,
                           ID_GRAY_BACKG, ID_WHITE_BACKG })
        EnableMenuItem(pPopupMenu->m_hMenu, static_cast<UINT>(nID), MF_BYCOMMAND | MF_ENABLED);
}

void CMainFrame::ChangeSetting(int &nSetting, int nValue)
{
    // Choosing the item that is already checked costs no repaint.
    if (nSetting == nValue)
        return;
    // Stored before the redraw: RDW_UPDATENOW paints within the call, and the paint has to find
    // the new value.
    nSetting = nValue;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMainFrame::OnSphere() { ChangeSetting(m_nShape, 0); }
void CMainFrame::OnUpdateSphere(CCmdUI *pCmdUI) { pCmdUI->SetCheck(m_nShape == 0 ? 1 : 0); }
void CMainFrame::OnBox() { ChangeSetting(m_nShape, 1); }
void CMainFrame::OnUpdateBox(CCmdUI *pCmdUI) { pCmdUI->SetCheck(m_nShape == 1 ? 1 : 0); }
void CMainFrame::OnSurface() { ChangeSetting(m_nShape, 2); }
// With m_nShape at 2 this item gets 1, while the sphere and box handlers give theirs 0.
void CMainFrame::OnUpdateSurface(CCmdUI *pCmdUI) { pCmdUI->SetCheck(m_nShape == 2 ? 1 : 0); }
void CMainFrame::OnSmooth() { ChangeSetting(m_bSmooth, 1); }
void CMainFrame::OnUpdateSmooth(CCmdUI *pCmdUI) { pCmdUI->SetCheck(m_bSmooth == 1 ? 1 : 0); }
void CMainFrame::OnFlat() { ChangeSetting(m_bSmooth, 0); }
void CMainFrame::OnUpdateFlat(CCmdUI *pCmdUI) { pCmdUI->SetCheck(m_bSmooth == 0 ? 1 : 0); }
void CMainFrame::OnBlackBackg() { ChangeSetting(m_nBackground, 0); }
void CMainFrame::OnUpdateBlackBackg(CCmdUI *pCmdUI)
{
    pCmdUI->SetCheck(m_nBackground == 0 ? 1 : 0);
}
void CMainFrame::OnGrayBackg() { ChangeSetting(m_nBackground, 1); }
void CMainFrame::OnUpdateGrayBackg(CCmdUI *pCmdUI) { pCmdUI->SetCheck(m_nBackground == 1 ? 1 : 0); }
void CMainFrame::OnWhiteBackg() { ChangeSetting(m_nBackground, 2); }
void CMainFrame::OnUpdateWhiteBackg(CCmdUI *pCmdUI)
{
    pCmdUI->SetCheck(m_nBackground == 2 ? 1 : 0);
}
