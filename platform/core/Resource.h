#pragma once

// Resources as data: dialog templates, menus, accelerator tables, the string table, icons and
// the version, which the program's res/ defines and the seam builds windows, menus, keys and
// messages from.
// Leaves out: resources by name, loading from other modules, binary resource files; the
// styles and kinds listed are those the program's templates use.

#include "platform/core/WinTypes.h"

#include <cstdint>

// The module that holds resources; the program has one.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__ *;

// A resource named by its number, and the resource types the program looks up.
inline LPSTR MAKEINTRESOURCE(int nID)
{
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(nID)));
}
inline bool IS_INTRESOURCE(LPCSTR lpszName)
{
    return (reinterpret_cast<std::uintptr_t>(lpszName) >> 16) == 0;
}
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Window styles
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;

// Control styles
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_ICON = 0x0003; // the text names the icon by number: "#128"
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_NOPREFIX = 0x0080; // '&' shows as it stands instead of marking a mnemonic
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;

// Framework string ids
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

enum class DlgItemKind { Static, GroupBox, Edit, ScrollBar, Button, ComboBox };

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

enum class MenuItemKind { Command, Separator, Popup };

// A menu template's item; a pop-up holds its own items.
struct MENUITEMDATA
{
    MenuItemKind kind;
    const char *pszText; // '&' marks the mnemonic
    UINT nID;            // command id, 0 for separators and pop-ups
    const MENUITEMDATA *pItems;
    int nItems;
};

struct MENUTEMPLATEDATA
{
    UINT nID;
    const MENUITEMDATA *pItems;
    int nItems;
};

// Accelerator flags and the virtual keys that the program's table uses; letter and digit
// keys are their upper-case characters.
constexpr unsigned char FVIRTKEY = 0x01;
constexpr unsigned char FSHIFT = 0x04;
constexpr unsigned char FCONTROL = 0x08;
constexpr unsigned char FALT = 0x10;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F6 = 0x75;

struct ACCEL
{
    unsigned char fVirt;
    WORD key;
    WORD cmd;
};

struct ACCELTABLEDATA
{
    UINT nID;
    const ACCEL *pEntries;
    int nEntries;
};

struct STRINGTABLEENTRY
{
    UINT nID;
    const char *pszText;
};

// Defined by the program's resources.
const DLGTEMPLATEDATA *AfxFindDialogTemplate(UINT nID);
const STRINGTABLEENTRY *AfxStringTable(int *pnCount);
// Null when the resources hold no such table or menu. The menus come with the program's
// windows that show them, not with the seam: only LoadMenuA asks for one.
const ACCELTABLEDATA *AfxFindAcceleratorTable(UINT nID);
const MENUTEMPLATEDATA *AfxFindMenuTemplate(UINT nID);

// The text of string nID, or the empty text when the table has none.
const char *AfxLoadString(UINT nID);

// The module whose resources hold lpszName of type lpszType; the program's own module when
// none does, as the resources are all in it.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// The sizes every icon has an image of, each drawn from the one source: from the caption's
// 16 and the standard 32 up to what task switchers show on a screen scaled 2 or more.
inline constexpr int g_iconSizes[] = { 16, 32, 48, 64, 128, 256 };

// An icon: its images in the Qt resources, each the pixels the build takes from the PNG of
// the same name (N * N premultiplied ARGB32, native order).
struct ICONRESOURCEDATA
{
    UINT nID;
    const char *pszImages; // the files' path, with "%1" for each of g_iconSizes
};

// The version resource: the numbers of its fixed part and the text fields of its one
// language and code page.
struct VERSIONINFODATA
{
    WORD fileVersion[4];
    WORD productVersion[4];
    WORD wLanguage;
    WORD wCodePage;
    const char *pszCompanyName;
    const char *pszFileDescription;
    const char *pszFileVersion;
    const char *pszInternalName;
    const char *pszLegalCopyright;
    const char *pszOriginalFilename;
    const char *pszProductName;
    const char *pszProductVersion;
};

// Defined by the program's resources; null when they hold no such icon.
const ICONRESOURCEDATA *AfxFindIconResource(UINT nID);
const VERSIONINFODATA &AfxVersionInfo();
