/*
 * Resolves commands by walking message maps from the object's most derived class down to this
 * root, whose empty table and null base getter end the walk; OnCmdMsg then runs the handler or
 * merely reports its object.
 */
#include "platform/core/CmdTarget.h"

const CRuntimeClass CCmdTarget::classCCmdTarget = { "CCmdTarget", 0xFFFF, nullptr, nullptr };

const CRuntimeClass *CCmdTarget::GetRuntimeClass() const { return RUNTIME_CLASS(CCmdTarget); }

const AFX_MSGMAP *CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY messageEntries[] = { { 0, 0, 0, 0, nullptr } };
    static const AFX_MSGMAP messageMap = { nullptr, &messageEntries[0] };
    return &messageMap;
}

const AFX_MSGMAP *CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY *CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP *pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY *pEntry = pMap->lpEntries; pEntry->nMessage != 0; ++pEntry) {
            // Both ends of the range match: an entry for 100 to 105 takes 100 and 105.
            if (pEntry->nMessage == nMessage && pEntry->nCode == nCode && pEntry->nID <= nID
                && nID <= pEntry->nLastID)
                return pEntry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // CN_UPDATE_COMMAND_UI, -1, becomes 0xFFFFFFFF here; AFX_MSGMAP_RANGE_CALL casts the table's
    // code the same way, so the two compare equal.
    const AFX_MSGMAP_ENTRY *pEntry = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!pEntry)
        return FALSE;
    if (pHandlerInfo)
        pHandlerInfo->pTarget = this;
    else
        pEntry->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
    return TRUE;
}
