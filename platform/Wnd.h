#pragma once

// CWnd: a window of the program, its messages, its child controls, texts, scroll bars and
// data exchange.

#include "platform/CmdTarget.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

class CDataExchange;
class CScrollBar;

class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // The object that stands for hWnd, or null when the handle belongs to none.
    static CWnd *FromHandle(HWND hWnd);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    CWnd *GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return m_nDlgCtrlID; }

    void GetWindowText(CString &rString) const;
    void SetWindowText(const char *pszText);

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int *lpMinPos, int *lpMaxPos) const;
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    void SetFocus();

    virtual BOOL DestroyWindow();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange *pDX);
    // Runs once the window is gone, whoever destroyed it; windows that own themselves
    // delete themselves here.
    virtual void PostNcDestroy() {}

    DECLARE_MESSAGE_MAP()

private:
    friend struct CWndAccess;

    int m_nDlgCtrlID = 0;
    bool m_bOwnsWindow = false;
    bool m_bAutoDelete = false;
    // Set while UpdateData runs: control notifications are dropped meanwhile.
    bool m_bLockoutNotify = false;
};

// The scroll-bar object of a handle, or null when hWnd is no scroll bar of ours.
CScrollBar *AfxScrollBarFromHandle(HWND hWnd);

#define ON_WM_HSCROLL()                                                                            \
    { WM_HSCROLL, 0, 0,                                                                            \
      [](CCmdTarget *pTarget, WPARAM wParam, LPARAM lParam) -> LRESULT {                          \
          static_cast<ThisClass *>(pTarget)->OnHScroll(                                            \
              LOWORD(wParam), HIWORD(wParam),                                                      \
              AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam)));                             \
          return 0;                                                                                \
      } },
