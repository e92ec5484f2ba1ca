#pragma once

// The ids of the menu resources and of the main menu's own command: what the menus, the form
// and the preview agree on. The display menu's commands follow 32775, in
// preview/DisplaySettings.h; the main menu's id, 128, is the main frame's in res/resource.h.

constexpr int IDR_DISPLAY_MENU = 131;

constexpr int ID_SELECT_PREDEFINED = 32775;
