#pragma once

// CCmdUI: what an update handler (ON_UPDATE_COMMAND_UI) is handed for one menu item, to
// enable and check it; and the framework's question whether a command may run now.
//
// Offers: Enable, SetCheck, DoUpdate with the automatic enabling of items whose command has
// a handler. Leaves out: tool-bar buttons and status panes (the frame has neither), SetText,
// SetRadio.

#include "platform/core/CmdTarget.h"

class CMenu;

class CCmdUI
{
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;        // the item's position in m_pMenu
    CMenu *m_pMenu = nullptr; // null when no menu item stands behind the command
    BOOL m_bEnabled = TRUE;   // the last Enable, for a command without an item
    BOOL m_bEnableChanged = FALSE;

    void Enable(BOOL bOn = TRUE);
    void SetCheck(int nCheck = 1);

    // Runs m_nID's update handler in pTarget's command routing. Without one, and with
    // bDisableIfNoHandler, the item is enabled exactly when some object handles the command.
    void DoUpdate(CCmdTarget *pTarget, BOOL bDisableIfNoHandler);
};

#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    AFX_MSGMAP_CALL(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, \
                    memberFxn(reinterpret_cast<CCmdUI *>(lParam)))
#define ON_UPDATE_COMMAND_UI_RANGE(id, lastId, memberFxn) \
    AFX_MSGMAP_RANGE_CALL(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, lastId, \
                          memberFxn(reinterpret_cast<CCmdUI *>(lParam)))
