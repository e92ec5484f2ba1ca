#include "platform/window/Menu.h"

#include "platform/window/Menu_p.h"
#include "platform/window/QtHandle.h"
#include "platform/window/Wnd.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace {

// The object attached to a menu, and the temporary one that FromHandle made for it.
struct MenuObjects
{
    CMenu *pAttached = nullptr;
    std::unique_ptr<CMenu> pTemporary;
};

// Every menu the seam built and that still exists: a handle not in here is no menu.
std::unordered_map<const QMenu *, MenuObjects> &liveMenus()
{
    static std::unordered_map<const QMenu *, MenuObjects> menus;
    return menus;
}

constexpr UINT kNoItem = 0xFFFFFFFF;

// The menu template that lpszName names in hInstance's resources, or null. Only a menu that is
// loaded reaches the program's menus, so an executable that never loads one links without them.
const MENUTEMPLATEDATA *findMenuResource(HINSTANCE hInstance, LPCSTR lpszName)
{
    if (!IS_INTRESOURCE(lpszName) || hInstance != AfxFindResourceHandle(lpszName, RT_MENU))
        return nullptr;
    return AfxFindMenuTemplate(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpszName)));
}

QMenu *buildMenu(const MENUITEMDATA *pItems, int nItems, const QString &strTitle, QWidget *pParent)
{
    auto *pMenu = new QMenu(strTitle, pParent);
    liveMenus().try_emplace(pMenu);
    QObject::connect(pMenu, &QObject::destroyed, [pMenu]() {
        const auto it = liveMenus().find(pMenu);
        // The temporary object must not destroy again the menu it stood for.
        if (CMenu *pTemporary = it->second.pTemporary.get())
            pTemporary->m_hMenu = nullptr;
        liveMenus().erase(it);
    });
    for (int i = 0; i < nItems; ++i) {
        const MENUITEMDATA &item = pItems[i];
        const QString strText = QString::fromUtf8(item.pszText ? item.pszText : "");
        switch (item.kind) {
        case MenuItemKind::Command:
            pMenu->addAction(strText)->setData(item.nID);
            break;
        case MenuItemKind::Separator:
            pMenu->addSeparator();
            break;
        case MenuItemKind::Popup:
            pMenu->addMenu(buildMenu(item.pItems, item.nItems, strText, pMenu));
            break;
        }
    }
    return pMenu;
}

QAction *actionAt(HMENU hMenu, int nPos)
{
    const QMenu *pMenu = AfxMenu(hMenu);
    return pMenu ? pMenu->actions().value(nPos) : nullptr;
}

// The first item with command nID, the pop-ups searched in turn, as a menu finds it.
QAction *actionByCommand(const QMenu *pMenu, UINT nID)
{
    const QList<QAction *> actions = pMenu->actions();
    for (QAction *pAction : actions) {
        if (QMenu *pPopup = pAction->menu()) {
            if (QAction *pFound = actionByCommand(pPopup, nID))
                return pFound;
        } else if (!pAction->isSeparator() && pAction->data().toUInt() == nID) {
            return pAction;
        }
    }
    return nullptr;
}

QAction *findItem(HMENU hMenu, UINT nItem, UINT nFlags)
{
    if (nFlags & MF_BYPOSITION)
        return actionAt(hMenu, static_cast<int>(nItem));
    const QMenu *pMenu = AfxMenu(hMenu);
    return pMenu ? actionByCommand(pMenu, nItem) : nullptr;
}

} // namespace

QMenu *AfxMenu(HMENU hMenu)
{
    auto *pMenu = reinterpret_cast<QMenu *>(hMenu);
    return liveMenus().count(pMenu) ? pMenu : nullptr;
}

HMENU AfxMenuHandle(QMenu *pMenu) { return reinterpret_cast<HMENU>(pMenu); }

UINT AfxMenuItemID(const QAction *pAction)
{
    if (!pAction || pAction->menu())
        return kNoItem;
    return pAction->isSeparator() ? 0 : pAction->data().toUInt();
}

HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName)
{
    const MENUTEMPLATEDATA *pTemplate = findMenuResource(hInstance, lpMenuName);
    if (!pTemplate)
        return nullptr;
    return AfxMenuHandle(buildMenu(pTemplate->pItems, pTemplate->nItems, QString(), nullptr));
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    QAction *pAction = actionAt(hMenu, nPos);
    return pAction && pAction->menu() ? AfxMenuHandle(pAction->menu()) : nullptr;
}

int GetMenuItemCount(HMENU hMenu)
{
    const QMenu *pMenu = AfxMenu(hMenu);
    return pMenu ? static_cast<int>(pMenu->actions().size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) { return AfxMenuItemID(actionAt(hMenu, nPos)); }

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    QAction *pAction = findItem(hMenu, uIDEnableItem, uEnable);
    if (!pAction)
        return kNoItem;
    const UINT nPrevious = pAction->isEnabled() ? MF_ENABLED : MF_GRAYED;
    pAction->setEnabled((uEnable & (MF_GRAYED | MF_DISABLED)) == 0);
    return nPrevious;
}

UINT CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    QAction *pAction = findItem(hMenu, uIDCheckItem, uCheck);
    if (!pAction)
        return kNoItem;
    const UINT nPrevious = pAction->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // An unchecked item is not checkable at all, so the style draws no empty box beside it.
    const bool bCheck = (uCheck & MF_CHECKED) != 0;
    if (bCheck)
        pAction->setCheckable(true);
    pAction->setChecked(bCheck);
    if (!bCheck)
        pAction->setCheckable(false);
    return nPrevious;
}

BOOL DestroyMenu(HMENU hMenu)
{
    QMenu *pMenu = AfxMenu(hMenu);
    if (!pMenu)
        return FALSE;
    delete pMenu;
    return TRUE;
}

BOOL CMenu::Attach(HMENU hNewMenu)
{
    QMenu *pMenu = AfxMenu(hNewMenu);
    if (!pMenu || m_hMenu)
        return FALSE;
    m_hMenu = hNewMenu;
    liveMenus().at(pMenu).pAttached = this;
    return TRUE;
}

CMenu *CMenu::FromHandle(HMENU hMenu)
{
    QMenu *pMenu = AfxMenu(hMenu);
    if (!pMenu)
        return nullptr;
    MenuObjects &objects = liveMenus().at(pMenu);
    if (objects.pAttached)
        return objects.pAttached;
    if (!objects.pTemporary) {
        // Not attached, so that it never destroys the menu it stands for.
        objects.pTemporary = std::make_unique<CMenu>();
        objects.pTemporary->m_hMenu = hMenu;
    }
    return objects.pTemporary.get();
}

// Either button chooses an item in every pop-up.
BOOL CMenu::TrackPopupMenu([[maybe_unused]] UINT nFlags, int x, int y, CWnd *pWnd)
{
    QPointer<QMenu> pMenu = AfxMenu(m_hMenu);
    QPointer<QWidget> pOwner = AfxWidget(pWnd);
    if (!pMenu || !pOwner)
        return FALSE;
    const HWND hOwner = pWnd->m_hWnd;
    pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), 0);
    if (!pMenu || !pOwner)
        return FALSE;
    QAction *pChosen = pMenu->exec(QPoint(x, y));
    // The owner may have gone while the menu was up; a command then reaches nobody.
    if (!pMenu || !pOwner || CWnd::FromHandle(hOwner) != pWnd)
        return TRUE;
    const UINT nID = AfxMenuItemID(pChosen);
    if (nID != 0 && nID != kNoItem)
        pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    // The menu's end takes it out of the attached ones; a temporary object goes with it.
    const HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu ? ::DestroyMenu(hMenu) : FALSE;
}
