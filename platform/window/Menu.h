#pragma once

// Menus built from the resources' menu templates, and CMenu, the object that stands for one.
//
// Offers: LoadMenuA (a menu with its pop-ups), GetSubMenu, GetMenuItemCount, GetMenuItemID,
// EnableMenuItem and CheckMenuItem (by command, searched through the pop-ups, or by position),
// DestroyMenu; CMenu::Attach, FromHandle, GetSubMenu, TrackPopupMenu and DestroyMenu.
// A tracked pop-up sends WM_INITMENUPOPUP to its owner before it shows and the chosen item's
// WM_COMMAND after it closes, before TrackPopupMenu returns.
// Leaves out: menus built or changed item by item at run time, radio, owner-drawn and bitmap
// items, TPM_RETURNCMD and the alignment flags (a pop-up opens with its top-left corner at the
// point), exclusion rectangles, the window's system menu.

#include "platform/core/Resource.h"
#include "platform/core/WinTypes.h"
#include "platform/window/Wnd.h"

struct HMENU__;
using HMENU = HMENU__ *;

constexpr UINT WM_INITMENUPOPUP = 0x0117;

// Menu-item flags
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;

// TrackPopupMenu: an item can be chosen with either mouse button.
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// Menu template lpMenuName of hInstance's resources, or null when there is none.
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
// The pop-up at nPos, or null when that item is no pop-up.
HMENU GetSubMenu(HMENU hMenu, int nPos);
// Items, separators included; -1 for a handle that is no menu.
int GetMenuItemCount(HMENU hMenu);
// The command of the item at nPos: 0 for a separator, 0xFFFFFFFF for a pop-up or no item.
UINT GetMenuItemID(HMENU hMenu, int nPos);
// Both return the item's previous state (MF_ENABLED or MF_GRAYED; MF_UNCHECKED or MF_CHECKED),
// or 0xFFFFFFFF and change nothing when the menu has no such item.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
UINT CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
// Destroys the menu and its pop-ups; their handles are no menus afterwards.
BOOL DestroyMenu(HMENU hMenu);

class CMenu
{
public:
    CMenu() = default;
    CMenu(const CMenu &) = delete;
    CMenu &operator=(const CMenu &) = delete;
    // Destroys an attached menu.
    ~CMenu() { DestroyMenu(); }

    HMENU m_hMenu = nullptr;

    BOOL Attach(HMENU hNewMenu);
    // The object attached to hMenu, or a temporary one that lives as long as the menu.
    static CMenu *FromHandle(HMENU hMenu);

    CMenu *GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
    // Shows the pop-up with its top-left corner at (x, y) in screen coordinates and returns
    // when it closes. pWnd receives the initialisation and the chosen command; without an
    // owner nothing is shown and the result is FALSE.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd);
    BOOL DestroyMenu();
};

#define ON_WM_INITMENUPOPUP() \
    AFX_ON_MESSAGE_CALL(WM_INITMENUPOPUP, \
                        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), \
                                        LOWORD(static_cast<WPARAM>(lParam)), \
                                        HIWORD(static_cast<WPARAM>(lParam))))
