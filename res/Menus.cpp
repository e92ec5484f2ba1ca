// The program's menus and its accelerator table.

#include "res/resource.h"

#include "platform/core/FrameworkIds.h"
#include "platform/core/Resource.h"

#include <iterator>

namespace {

// Each item array stands before the table that points at it. The pop-ups keep a plain pointer to
// these arrays, so the arrays must have static storage.
const MENUITEMDATA g_fileItems[] = {
    { MenuItemKind::Command, "E&xit", ID_APP_EXIT, nullptr, 0 },
};
// ID_SELECT_PREDEFINED is the one command here that resource.h defines.
const MENUITEMDATA g_materialItems[] = {
    { MenuItemKind::Command, "Select predefined...", ID_SELECT_PREDEFINED, nullptr, 0 },
};
// A further item needs only a new row, since g_mainMenu takes the count from std::size.
const MENUITEMDATA g_helpItems[] = {
    { MenuItemKind::Command, "&About velto...", ID_APP_ABOUT, nullptr, 0 },
};
// A pop-up carries id 0 and is reached through its place in the bar, so this order is the order on
// screen.
const MENUITEMDATA g_mainMenu[] = {
    { MenuItemKind::Popup, "&File", 0, g_fileItems, static_cast<int>(std::size(g_fileItems)) },
    { MenuItemKind::Popup, "Material", 0, g_materialItems,
      static_cast<int>(std::size(g_materialItems)) },
    { MenuItemKind::Popup, "&Help", 0, g_helpItems, static_cast<int>(std::size(g_helpItems)) },
};

// The identifiers are not in menu order.
const MENUITEMDATA g_displayItems[] = {
    { MenuItemKind::Command, "Smooth", ID_SMOOTH, nullptr, 0 },
    { MenuItemKind::Command, "Flat", ID_FLAT, nullptr, 0 },
    { MenuItemKind::Separator, nullptr, 0, nullptr, 0 },
    { MenuItemKind::Command, "Box", ID_BOX, nullptr, 0 },
    { MenuItemKind::Command, "Sphere", ID_SPHERE, nullptr, 0 },
    { MenuItemKind::Command, "Surface", ID_SURFACE, nullptr, 0 },
    { MenuItemKind::Separator, nullptr, 0, nullptr, 0 },
    { MenuItemKind::Command, "Black Backg", ID_BLACK_BACKG, nullptr, 0 },
    { MenuItemKind::Command, "Gray Backg", ID_GRAY_BACKG, nullptr, 0 },
    { MenuItemKind::Command, "White Backg", ID_WHITE_BACKG, nullptr, 0 },
};
// The title is never shown: the preview opens the pop-up's item list alone.
const MENUITEMDATA g_displayMenu[] = {
    { MenuItemKind::Popup, "tull", 0, g_displayItems, static_cast<int>(std::size(g_displayItems)) },
};

// IDR_MAINFRAME is also the key of the accelerator table below, so one id finds both the menu bar
// and its keys.
const MENUTEMPLATEDATA g_menus[] = {
    { IDR_MAINFRAME, g_mainMenu, static_cast<int>(std::size(g_mainMenu)) },
    { IDR_DISPLAY_MENU, g_displayMenu, static_cast<int>(std::size(g_displayMenu)) },
};

// With FVIRTKEY a letter is a virtual-key code, which equals the upper-case character: 'N' works,
// while 'n' would name a different key. The edit commands have two keys each, for example Ctrl+Z
// and Alt+Backspace for ID_EDIT_UNDO.
const ACCEL g_mainKeys[] = {
    { FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW },
    { FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN },
    { FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE },
    { FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT },
    { FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO },
    { FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT },
    { FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY },
    { FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE },
    { FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO },
    { FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT },
    { FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY },
    { FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE },
    { FVIRTKEY, VK_F6, ID_NEXT_PANE },
    { FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE },
};

const ACCELTABLEDATA g_accelerators[] = {
    { IDR_MAINFRAME, g_mainKeys, static_cast<int>(std::size(g_mainKeys)) },
};

} // namespace

// Returns a pointer into the static table, which the caller must not free, or null for an id
// without a menu.
const MENUTEMPLATEDATA *AfxFindMenuTemplate(UINT nID)
{
    for (const MENUTEMPLATEDATA &menu : g_menus) {
        if (menu.nID == nID)
            return &menu;
    }
    return nullptr;
}

// IDR_DISPLAY_MENU has a menu but no row here, so looking up 131 gives null.
const ACCELTABLEDATA *AfxFindAcceleratorTable(UINT nID)
{
    for (const ACCELTABLEDATA &table : g_accelerators) {
        if (table.nID == nID)
            return &table;
    }
    return nullptr;
}
