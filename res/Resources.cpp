// The program's dialog templates, accelerator table, string table, icons and version; the
// menus are in res/Menus.cpp.

#include "res/resource.h"

#include "platform/core/FrameworkIds.h"
#include "platform/core/Resource.h"

#include <cstddef>
#include <iterator>

namespace {

// The bars carry no WS_TABSTOP, so the Tab key passes them by and goes from value box to value
// box.
constexpr DWORD kScrollBar = WS_CHILD | WS_VISIBLE | SBS_HORZ;
// ES_AUTOHSCROLL lets a number longer than its narrow box scroll along; without it, typing would
// stop at the box's edge.
constexpr DWORD kValueBox = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kGroupBox = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
// WS_GROUP makes each label start a group of its own. SS_LEFT breaks the text at \n and at the
// label's width, which the light specification below relies on.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;

// Template order is tab order; positions and sizes are in dialog units.
const DLGITEMDATA g_formItems[] = {
    { DlgItemKind::Static, IDC_PREVIEW_PLACE, nullptr, 7, 7, 191, 180,
      WS_CHILD | SS_WHITERECT | SS_SUNKEN },
    { DlgItemKind::ScrollBar, IDC_AMB_R_BAR, nullptr, 211, 16, 150, 11, kScrollBar },
    { DlgItemKind::GroupBox, IDC_STATIC, "Ambient (RGB)", 204, 7, 216, 48, kGroupBox },
    { DlgItemKind::Edit, IDC_AMB_R, nullptr, 371, 14, 42, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_AMB_B_BAR, nullptr, 211, 40, 150, 11, kScrollBar },
    { DlgItemKind::Edit, IDC_AMB_G, nullptr, 371, 27, 42, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_AMB_G_BAR, nullptr, 211, 28, 150, 11, kScrollBar },
    { DlgItemKind::Edit, IDC_AMB_B, nullptr, 371, 40, 41, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_DIFF_R_BAR, nullptr, 213, 67, 150, 11, kScrollBar },
    { DlgItemKind::GroupBox, IDC_STATIC, "Diffuse (RGB)", 205, 57, 215, 48, kGroupBox },
    { DlgItemKind::Edit, IDC_DIFF_R, nullptr, 373, 65, 40, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_DIFF_B_BAR, nullptr, 213, 91, 150, 11, kScrollBar },
    { DlgItemKind::Edit, IDC_DIFF_G, nullptr, 373, 78, 40, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_DIFF_G_BAR, nullptr, 213, 79, 150, 11, kScrollBar },
    { DlgItemKind::Edit, IDC_DIFF_B, nullptr, 373, 91, 40, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_SPEC_R_BAR, nullptr, 213, 117, 150, 11, kScrollBar },
    { DlgItemKind::GroupBox, IDC_STATIC, "Specular (RGB)", 206, 108, 214, 48, kGroupBox },
    { DlgItemKind::Edit, IDC_SPEC_R, nullptr, 373, 115, 40, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_SPEC_B_BAR, nullptr, 213, 142, 150, 11, kScrollBar },
    { DlgItemKind::Edit, IDC_SPEC_G, nullptr, 373, 128, 40, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_SPEC_G_BAR, nullptr, 213, 130, 150, 11, kScrollBar },
    { DlgItemKind::Edit, IDC_SPEC_B, nullptr, 373, 141, 39, 12, kValueBox },
    { DlgItemKind::ScrollBar, IDC_SHINE_BAR, nullptr, 214, 169, 150, 11, kScrollBar },
    { DlgItemKind::GroupBox, IDC_STATIC, "Shininess", 206, 158, 214, 27, kGroupBox },
    { DlgItemKind::Edit, IDC_SHINE, nullptr, 374, 168, 40, 12, kValueBox },
    { DlgItemKind::Edit, IDC_CODE, nullptr, 206, 201, 214, 58,
      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL },
    { DlgItemKind::Static, IDC_STATIC, "Copy this to your application (right click for edit-menu)",
      206, 190, 180, 9, kLabel },
    { DlgItemKind::Static, IDC_STATIC, "Right-click above to change testimage", 15, 191, 168, 11,
      kLabel },
    { DlgItemKind::Static, IDC_STATIC,
      "ambient: 0.5 , 0.5 , 0.5 , 1.0\n"
      "diffuse:   1.0 , 1.0 , 1.0 , 1.0  ( OpenGL default)\n"
      "specular:1.0 , 1.0 , 1.0 , 1.0  ( OpenGL default)\n",
      15, 222, 151, 29, kLabel },
    { DlgItemKind::GroupBox, IDC_STATIC, "Light specification is: ", 7, 206, 180, 54, kGroupBox },
};

// The same as kLabel but for the centring, for the About box's texts.
constexpr DWORD kCentredText = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;
// DS_SETFONT says that the template names a font; the size and face are in the dialog's entry in
// g_dialogs. The form sets that flag too, but is a WS_CHILD instead of a captioned pop-up.
constexpr DWORD kModalDialog = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// With SS_ICON the text names a resource and is not shown: "#128" is the icon numbered 128, which
// is IDR_MAINFRAME. The number is written out in the string, so it must be changed by hand if that
// id changes. SS_NOPREFIX keeps an & in the version line from being taken as a mnemonic mark.
const DLGITEMDATA g_aboutItems[] = {
    { DlgItemKind::Static, IDC_STATIC, "#128", 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON },
    { DlgItemKind::Static, IDC_STATIC, "Material editor version 1.5", 41, 23, 119, 8,
      kCentredText | SS_NOPREFIX },
    { DlgItemKind::Static, IDC_STATIC,
      "This simple editor is ment to be of help in\n"
      "specifying materials in your OpenGL-code.\n"
      "\n"
      "OpenGL must be installed on your computer.",
      40, 35, 148, 39, kCentredText },
    { DlgItemKind::Static, IDC_STATIC,
      "Velto, for fixed-function OpenGL\n"
      "Written by the Velto developers\n"
      "Presets: the classic material set",
      43, 78, 133, 26, kCentredText },
    { DlgItemKind::Button, IDOK, "OK", 174, 7, 32, 14,
      WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON },
};

// CBS_SIMPLE keeps the list open under the edit field, so the height of 81 covers both parts. OK
// comes first and is the default button, which Enter presses. res/Menus.cpp has an array of this
// name as well; both are in unnamed namespaces, so they do not clash.
const DLGITEMDATA g_materialItems[] = {
    { DlgItemKind::Button, IDOK, "OK", 101, 7, 50, 14,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON },
    { DlgItemKind::Button, IDCANCEL, "Cancel", 101, 27, 50, 14,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON },
    { DlgItemKind::ComboBox, IDC_MATERIAL_COMBO, nullptr, 7, 7, 90, 81,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE | CBS_AUTOHSCROLL },
};

// Takes the array by reference, so that its length is part of the type: count(g_materialItems) is
// 3. A plain pointer would not compile, where a sizeof division would give a wrong number. Adding
// an item to a template thus needs no change in g_dialogs.
template<std::size_t N> constexpr int count(const DLGITEMDATA (&)[N])
{
    return static_cast<int>(N);
}

// Each entry ties an id to its caption, size in dialog units, font, style and items. The form has
// no caption because it is a child inside the frame. Its size must go on holding its items: the
// right-hand boxes end at 204 + 216 = 420 of 427 across, and the lowest one at 206 + 54 = 260 of
// 278 down.
const DLGTEMPLATEDATA g_dialogs[] = {
    { IDD_ABOUTBOX, "About velto", 213, 114, 8, "MS Sans Serif", kModalDialog, g_aboutItems,
      count(g_aboutItems) },
    { IDD_VELTO_FORM, nullptr, 427, 278, 8, "MS Sans Serif", WS_CHILD | DS_SETFONT, g_formItems,
      count(g_formItems) },
    { IDD_MATERIAL, "Materialvalg", 165, 95, 8, "MS Sans Serif", kModalDialog, g_materialItems,
      count(g_materialItems) },
};

// The paths are patterns in the Qt resources, not names of files: the %1 has to be replaced before
// one can be opened.
const ICONRESOURCEDATA g_icons[] = {
    { IDR_MAINFRAME, ":/icons/velto-%1.pixels" },
    { IDR_VELTOTYPE, ":/icons/velto-document-%1.pixels" },
};

// U.S. English with the Unicode code page.
const VERSIONINFODATA g_version = {
    { 1, 0, 0, 1 },
    { 1, 0, 0, 1 },
    0x0409,
    1200,
    "",
    "velto MFC Application",
    "1, 0, 0, 1",
    "velto",
    "Copyright (C) the Velto developers",
    "velto.EXE",
    "velto Application",
    "1, 0, 0, 1",
};

// FVIRTKEY means that the second value is a key code, not a character, so letters must be
// capitals: 'N' is the N key, while 'n' has the code of the number pad's decimal key. Modifiers
// must match exactly, which keeps F6 and Shift+F6 apart. Undo, cut, copy and paste have two
// combinations each, for instance Ctrl+Z and Alt+Backspace.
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

// The table has the same id as the main frame's menu and icon, because the framework loads a
// frame's resources by one id.
const ACCELTABLEDATA g_accelerators[] = {
    { IDR_MAINFRAME, g_mainKeys, static_cast<int>(std::size(g_mainKeys)) },
};

// The first string describes the document type in seven fields parted by \n, and the framework
// reads them by position: the fourth is the file dialog's filter, the fifth the extension added to
// a bare name. A field may be empty, but its \n must stay, or the later fields move up by one.
const STRINGTABLEENTRY g_strings[] = {
    { IDR_MAINFRAME, "velto\n\nVelto\nVelto Files (*.mat)\n.mat\nVelto.Document\nVelto Document" },
    { AFX_IDS_APP_TITLE, "velto" },
    { AFX_IDS_IDLEMESSAGE, "Ready" },
    // The framework's prompts, a status text and a tool-tip name each; with no status bar and
    // no tool bar they are never shown.
    { ID_FILE_NEW, "Start a new document\nNew" },
    { ID_FILE_OPEN, "Open a document from a file\nOpen" },
    { ID_FILE_SAVE, "Save the document\nSave" },
    { ID_FILE_PRINT_SETUP, "Choose the printer and its settings\nPrint Setup" },
    { ID_FILE_PRINT, "Print the document\nPrint" },
    { ID_FILE_PRINT_DIRECT, "Print the document on the current printer\nPrint Direct" },
    { ID_FILE_PRINT_PREVIEW, "Show the printed pages\nPrint Preview" },
    { ID_EDIT_COPY, "Copy the selection to the clipboard\nCopy" },
    { ID_EDIT_CUT, "Move the selection to the clipboard\nCut" },
    { ID_EDIT_PASTE, "Insert what the clipboard holds\nPaste" },
    { ID_EDIT_UNDO, "Take back the last change\nUndo" },
    { ID_APP_ABOUT, "Show the program's version and credits\nAbout" },
    { ID_APP_EXIT, "Close the editor\nExit" },
    { ID_NEXT_PANE, "Go to the next pane of the window\nNext Pane" },
    { ID_PREV_PANE, "Go back to the previous pane of the window\nPrevious Pane" },
    { 59136, "EXT" },
    { 59137, "CAP" },
    { 59138, "NUM" },
    { 59139, "SCRL" },
    { 59140, "OVR" },
    { 59141, "REC" },
    { 59392, "Show or hide the tool bar\nTool Bar" },
    { 59393, "Show or hide the status bar\nStatus Bar" },
    { 61184, "Change the window's size" },
    { 61185, "Change the window's position" },
    { 61186, "Reduce the window to an icon" },
    { 61187, "Enlarge the window to the whole screen" },
    { 61188, "Go to the next window" },
    { 61189, "Go to the previous window" },
    { 61190, "Close the window" },
    { 61202, "Bring the window back to its usual size" },
    { 61203, "Show the list of running programs" },
    { 61445, "Leave the print preview\nClose Preview" },
};

} // namespace

// Looks the id up in table order. The ids differ, so at most one entry fits; an unknown id gives
// null, which the caller has to expect. The result points to static data and stays valid for the
// whole run.
const DLGTEMPLATEDATA *AfxFindDialogTemplate(UINT nID)
{
    for (const DLGTEMPLATEDATA &dialog : g_dialogs) {
        if (dialog.nID == nID)
            return &dialog;
    }
    return nullptr;
}

// Searches like AfxFindDialogTemplate, with the same null for an id that has no icon.
const ICONRESOURCEDATA *AfxFindIconResource(UINT nID)
{
    for (const ICONRESOURCEDATA &icon : g_icons) {
        if (icon.nID == nID)
            return &icon;
    }
    return nullptr;
}

// Returns a reference because there is exactly one version record; unlike the lookups, this cannot
// come back empty.
const VERSIONINFODATA &AfxVersionInfo() { return g_version; }

// Hands out the whole table instead of one string. No entry marks its end, so a caller that walks
// it needs the count.
const STRINGTABLEENTRY *AfxStringTable(int *pnCount)
{
    // The count is optional: a caller that passes null gets the table alone.
    if (pnCount)
        *pnCount = static_cast<int>(sizeof(g_strings) / sizeof(g_strings[0]));
    return g_strings;
}

// Finds the keys by the id of the frame they belong to; with the single table here, any id but
// IDR_MAINFRAME gives null.
const ACCELTABLEDATA *AfxFindAcceleratorTable(UINT nID)
{
    for (const ACCELTABLEDATA &table : g_accelerators) {
        if (table.nID == nID)
            return &table;
    }
    return nullptr;
}
