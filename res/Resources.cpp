// The program's dialog templates and string table.

#include "res/resource.h"

#include "platform/Resource.h"

namespace {

constexpr DWORD kScrollBar = WS_CHILD | WS_VISIBLE | SBS_HORZ;
constexpr DWORD kValueBox = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kGroupBox = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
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

const DLGTEMPLATEDATA g_dialogs[] = {
    { IDD_VELTO_FORM, nullptr, 427, 278, 8, "MS Sans Serif", WS_CHILD | DS_SETFONT, g_formItems,
      static_cast<int>(sizeof(g_formItems) / sizeof(g_formItems[0])) },
};

const STRINGTABLEENTRY g_strings[] = {
    { IDR_MAINFRAME,
      "velto\n\nVelto\nVelto Files (*.mat)\n.mat\nVelto.Document\nVelto Document" },
    { AFX_IDS_APP_TITLE, "velto" },
    { AFX_IDS_IDLEMESSAGE, "Ready" },
};

} // namespace

const DLGTEMPLATEDATA *AfxFindDialogTemplate(UINT nID)
{
    for (const DLGTEMPLATEDATA &dialog : g_dialogs) {
        if (dialog.nID == nID)
            return &dialog;
    }
    return nullptr;
}

const STRINGTABLEENTRY *AfxStringTable(int *pnCount)
{
    if (pnCount)
        *pnCount = static_cast<int>(sizeof(g_strings) / sizeof(g_strings[0]));
    return g_strings;
}
