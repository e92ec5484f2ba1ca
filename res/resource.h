#pragma once

// Symbolic ids of the program's dialogs and their controls, and of the main frame's and the
// document's resources; the other menus' ids are in res/MenuIds.h, the display commands' in
// preview/DisplaySettings.h.

// The main frame's menu, keys, icon and title share 128; 129 is the document's icon. Every
// executable holds the icons and the string table, so these two are not menu ids alone.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_VELTOTYPE = 129;

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_VELTO_FORM = 101;
constexpr int IDD_MATERIAL = 130;

// The material dialog's list of names.
constexpr int IDC_MATERIAL_COMBO = 1001;

// Shared by every label and group box that is not addressed by id, so it cannot identify a single
// control.
constexpr int IDC_STATIC = -1;
constexpr int IDC_PREVIEW_PLACE = 1009;
constexpr int IDC_CODE = 1014;

// The numbers do not follow the colour order: the green bar is 1017 and the blue one 1015.
constexpr int IDC_AMB_R_BAR = 1011;
constexpr int IDC_AMB_G_BAR = 1017;
constexpr int IDC_AMB_B_BAR = 1015;
constexpr int IDC_DIFF_R_BAR = 1031;
constexpr int IDC_DIFF_G_BAR = 1035;
constexpr int IDC_DIFF_B_BAR = 1033;
constexpr int IDC_SPEC_R_BAR = 1037;
constexpr int IDC_SPEC_G_BAR = 1041;
constexpr int IDC_SPEC_B_BAR = 1039;
constexpr int IDC_SHINE_BAR = 1043;

// No fixed offset leads from bar to box: red is 1011 and 1012, green 1017 and 1016, blue 1015 and
// 1018.
constexpr int IDC_AMB_R = 1012;
constexpr int IDC_AMB_G = 1016;
constexpr int IDC_AMB_B = 1018;
constexpr int IDC_DIFF_R = 1032;
constexpr int IDC_DIFF_G = 1034;
constexpr int IDC_DIFF_B = 1036;
constexpr int IDC_SPEC_R = 1038;
constexpr int IDC_SPEC_G = 1040;
constexpr int IDC_SPEC_B = 1042;
constexpr int IDC_SHINE = 1044;
