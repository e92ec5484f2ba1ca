#pragma once

// Resources as data: dialog templates and the string table, which the program's res/
// defines and the seam builds windows and messages from.

#include "platform/WinTypes.h"

// Window styles
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x0040;

// Control styles
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD BS_GROUPBOX = 0x0007;

// Framework string ids
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

enum class DlgItemKind { Static, GroupBox, Edit, ScrollBar };

struct DLGITEMDATA
{
    DlgItemKind kind;
    int nID;
    const char *pszText;
    short x, y, cx, cy; // dialog units
    DWORD dwStyle;
};

struct DLGTEMPLATEDATA
{
    UINT nID;
    const char *pszCaption;
    short cx, cy; // dialog units
    int nPointSize;
    const char *pszFaceName;
    DWORD dwStyle;
    const DLGITEMDATA *pItems;
    int nItems;
};

struct STRINGTABLEENTRY
{
    UINT nID;
    const char *pszText;
};

// Defined by the program's resources.
const DLGTEMPLATEDATA *AfxFindDialogTemplate(UINT nID);
const STRINGTABLEENTRY *AfxStringTable(int *pnCount);

// The text of string nID, or the empty text when the table has none.
const char *AfxLoadString(UINT nID);
