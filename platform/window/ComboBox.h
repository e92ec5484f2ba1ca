#pragma once

// CComboBox: the object of a combo-box control, bound to it with DDX_Control.
// Offers: AddString, SetCurSel and GetCurSel as the messages CB_ADDSTRING, CB_SETCURSEL and
// CB_GETCURSEL to the control's own window; the simple kind (CBS_SIMPLE): an edit field with
// its list always shown beneath it in whole entries, unsorted, the entries in the order they
// were added.
// Choosing an entry puts its text into the field; typing selects the first entry that
// begins with the typed text, or none; Up and Down in the field move through the list.
// Leaves out: the drop-down kinds, sorting (CBS_SORT), notifications to the owner (CBN_),
// reading the field's text, removing entries, item data.

#include "platform/window/Wnd.h"

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr int CB_ERR = -1;

class CComboBox : public CWnd
{
public:
    // The new entry's index, or CB_ERR without a control.
    int AddString(LPCSTR lpszString);
    // nSelect -1 selects nothing and empties the field; gives nSelect, or CB_ERR for -1 and
    // for an index beyond the list.
    int SetCurSel(int nSelect);
    // The selected entry's index, or CB_ERR when none is selected.
    int GetCurSel() const;
};
