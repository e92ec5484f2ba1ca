#pragma once

// The ids of the main frame's resources (its menu, keys, icon and title: 128; the document's
// icon: 129), of the display menu and of the main menu's own command. The display menu's
// commands follow 32775, in preview/DisplaySettings.h.

constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_VELTOTYPE = 129;
constexpr int IDR_DISPLAY_MENU = 131;

constexpr int ID_SELECT_PREDEFINED = 32775;
