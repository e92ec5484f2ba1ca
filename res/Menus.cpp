// The program's menus.

#include "res/MenuIds.h"
#include "res/resource.h"

#include "platform/core/FrameworkIds.h"
#include "platform/core/Resource.h"
#include "preview/DisplaySettings.h"

#include <array>
#include <iterator>

namespace {

// The framework puts the caption's & under the following letter, so E&xit answers to x; the item
// ends with no sub-items, hence the null pointer and the 0.
const MENUITEMDATA g_fileItems[] = {
    { MenuItemKind::Command, "E&xit", ID_APP_EXIT, nullptr, 0 },
};
const MENUITEMDATA g_materialItems[] = {
    { MenuItemKind::Command, "Select predefined...", ID_SELECT_PREDEFINED, nullptr, 0 },
};
const MENUITEMDATA g_helpItems[] = {
    { MenuItemKind::Command, "&About velto...", ID_APP_ABOUT, nullptr, 0 },
};
// A pop-up sends no command, so its id is 0; its pointer and count name an item array, which must
// be defined above. The order here is the order on the menu bar.
const MENUITEMDATA g_mainMenu[] = {
    { MenuItemKind::Popup, "&File", 0, g_fileItems, static_cast<int>(std::size(g_fileItems)) },
    { MenuItemKind::Popup, "Material", 0, g_materialItems,
      static_cast<int>(std::size(g_materialItems)) },
    { MenuItemKind::Popup, "&Help", 0, g_helpItems, static_cast<int>(std::size(g_helpItems)) },
};

// The display settings' rows at their positions, separators between; the identifiers are
// not in menu order.
using DisplayItems = std::array<MENUITEMDATA, DisplayMenuLength()>;
// Fills all rows with separators, then overwrites the rows that a setting claims, so a position no
// setting names stays a separator. As this runs at compile time, a position outside the array
// stops the build.
constexpr DisplayItems displayItems()
{
    DisplayItems items{};
    for (MENUITEMDATA &item : items)
        item = { MenuItemKind::Separator, nullptr, 0, nullptr, 0 };
    for (const DisplaySetting &setting : g_displaySettings) {
        // The position counts from 0: a setting at 3 becomes the fourth row.
        items[static_cast<std::size_t>(setting.nMenuPosition)]
            = { MenuItemKind::Command, setting.pszMenuText, static_cast<UINT>(setting.nCommandId),
                nullptr, 0 };
    }
    return items;
}

// Compares settings pairwise, by address so that none is matched with itself. With two at one
// position, displayItems would keep the later and silently drop the other.
constexpr bool positionsDiffer()
{
    for (const DisplaySetting &first : g_displaySettings) {
        for (const DisplaySetting &second : g_displaySettings) {
            if (&first != &second && first.nMenuPosition == second.nMenuPosition)
                return false;
        }
    }
    return true;
}
static_assert(positionsDiffer(), "two display settings at one menu position");

constexpr DisplayItems g_displayItems = displayItems();
// The title is never shown: the preview opens the pop-up's item list alone.
const MENUITEMDATA g_displayMenu[] = {
    { MenuItemKind::Popup, "tull", 0, g_displayItems.data(),
      static_cast<int>(g_displayItems.size()) },
};

const MENUTEMPLATEDATA g_menus[] = {
    { IDR_MAINFRAME, g_mainMenu, static_cast<int>(std::size(g_mainMenu)) },
    { IDR_DISPLAY_MENU, g_displayMenu, static_cast<int>(std::size(g_displayMenu)) },
};

} // namespace

// Returns a pointer into the static table, which the caller must not free, or null for an id not
// listed in g_menus.
const MENUTEMPLATEDATA *AfxFindMenuTemplate(UINT nID)
{
    for (const MENUTEMPLATEDATA &menu : g_menus) {
        if (menu.nID == nID)
            return &menu;
    }
    return nullptr;
}
