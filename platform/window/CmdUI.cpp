/*
 * Passes an update handler's verdict on to the menu item, and settles enabling by a handler lookup
 * when the verdict left it open.
 */
#include "platform/window/CmdUI.h"

#include "platform/window/Menu.h"

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (m_pMenu)
        EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu)
        CheckMenuItem(m_pMenu->m_hMenu, m_nIndex,
                      MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::DoUpdate(CCmdTarget *pTarget, BOOL bDisableIfNoHandler)
{
    if (!pTarget || m_nID == 0)
        return;
    // Cleared first, or an Enable from an earlier update would count as this one's.
    m_bEnableChanged = FALSE;
    pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that calls only SetCheck leaves the flag FALSE, so enabling is still decided here.
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{ nullptr };
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    }
}
