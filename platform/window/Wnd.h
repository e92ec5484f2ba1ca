#pragma once

// CWnd: a window of the program, its messages, its child controls, texts, scroll bars and
// data exchange; child windows of the default class, their geometry, painting, timers and
// the mouse capture.
//
// Child windows: Create makes a child window (what a pixel format and an OpenGL context
// need, platform/window/ChildWindow) that reports its mouse, paints, size and end as
// messages; a test can send any of them itself with SendMessage. RedrawWindow with
// RDW_UPDATENOW paints before it returns, and on a window without WS_CLIPCHILDREN repaints
// the child windows inside it too. SetTimer takes no timer procedure: WM_TIMER comes to the window.
// Leaves out: window classes, creation contexts, update rectangles and regions (the whole
// window is always meant), SetWindowPos flags (every call moves, sizes and orders).

#include "platform/core/CmdTarget.h"
#include "platform/core/DC.h"
#include "platform/core/Point.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"

class CDataExchange;
class QWidget;
enum class AfxOwnership;
class CRgn;
class CScrollBar;
struct CCreateContext;

// What PreCreateWindow may change before a window is made.
struct CREATESTRUCT
{
    int x;
    int y;
    int cx; // outer width in pixels
    int cy; // outer height in pixels
    DWORD style;
};

using TIMERPROC = void (*)(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);
using LPCRECT = const RECT *;

class CWnd : public CCmdTarget
{
    DECLARE_DYNAMIC(CWnd)

public:
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // Stands for the top of the z-order in SetWindowPos.
    static const CWnd wndTop;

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
    // Paints what is due now instead of in the message loop.
    void UpdateWindow();
    BOOL IsWindowVisible() const;
    void SetFocus();

    virtual BOOL DestroyWindow();

    // A top-level window that accepts files takes the ones dropped anywhere on it and opens
    // the first as the application's document.
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // A child window of pParentWnd, of the default class (pszClassName is not looked at), at
    // rect in the parent's client coordinates; hidden unless dwStyle holds WS_VISIBLE.
    // PreCreateWindow runs first; WM_SIZE comes before it returns. FALSE without a parent.
    virtual BOOL Create(LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle, const RECT &rect,
                        CWnd *pParentWnd, UINT nID, CCreateContext *pContext = nullptr);
    virtual BOOL PreCreateWindow([[maybe_unused]] CREATESTRUCT &cs) { return TRUE; }
    DWORD GetStyle() const { return m_dwStyle; }

    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ScreenToClient(LPRECT lpRect) const;
    // Moves and sizes the window (x, y in the parent's client coordinates); &wndTop raises it.
    BOOL SetWindowPos(const CWnd *pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn *prgnUpdate = nullptr,
                      UINT nFlags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // Starts timer nIDEvent, or restarts it when it runs; it ends with the window at the latest.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // Mouse input goes to this window until ReleaseCapture, also outside it.
    CWnd *SetCapture();

protected:
    // The default processing of the message being handled.
    LRESULT Default() { return DefWindowProc(m_nMsg, m_wParam, m_lParam); }
    // What the window system does with a message no map takes: WM_SETICON sets the caption
    // icon of a top-level window (either size: Qt keeps one icon with both images); a
    // control's class handles its own messages (a combo box's CB_ messages).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnDestroy() { Default(); }

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange([[maybe_unused]] CDataExchange *pDX) {}
    // Runs once the window is gone, whoever destroyed it; windows that own themselves
    // delete themselves here.
    virtual void PostNcDestroy() {}

    DECLARE_MESSAGE_MAP()

private:
    friend void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID,
                                AfxOwnership ownership);
    friend bool AfxSubclassWindow(CWnd *pWnd, HWND hWnd);

    int m_nDlgCtrlID = 0;
    DWORD m_dwStyle = 0;
    // The message SendMessage is handling, for Default.
    UINT m_nMsg = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
    bool m_bOwnsWindow = false;
    bool m_bAutoDelete = false;
    // Set while UpdateData runs: control notifications are dropped meanwhile.
    bool m_bLockoutNotify = false;
};

// The scroll-bar object of a handle, or null when hWnd is no scroll bar of ours.
CScrollBar *AfxScrollBarFromHandle(HWND hWnd);

// Ends the mouse capture of whichever window has it.
BOOL ReleaseCapture();

#define AFX_ON_MESSAGE_CALL(message, call) AFX_MSGMAP_CALL(message, 0, 0, call)

#define ON_WM_HSCROLL() \
    AFX_ON_MESSAGE_CALL(WM_HSCROLL, \
                        OnHScroll(LOWORD(wParam), HIWORD(wParam), \
                                  AfxScrollBarFromHandle(reinterpret_cast<HWND>(lParam))))
#define ON_WM_SIZE() \
    AFX_ON_MESSAGE_CALL(WM_SIZE, \
                        OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<WPARAM>(lParam)), \
                               HIWORD(static_cast<WPARAM>(lParam))))
#define ON_WM_PAINT() AFX_ON_MESSAGE_CALL(WM_PAINT, OnPaint())
#define ON_WM_DESTROY() AFX_ON_MESSAGE_CALL(WM_DESTROY, OnDestroy())
#define ON_WM_TIMER() AFX_ON_MESSAGE_CALL(WM_TIMER, OnTimer(static_cast<UINT_PTR>(wParam)))

#define ON_WM_ERASEBKGND() \
    { WM_ERASEBKGND, 0, 0, 0, \
      [](CCmdTarget *pTarget, WPARAM wParam, [[maybe_unused]] LPARAM lParam) -> LRESULT { \
          CDC dc(reinterpret_cast<HDC>(wParam)); \
          return static_cast<ThisClass *>(pTarget)->OnEraseBkgnd(&dc); \
      } },

// The mouse messages: the MK_ flags in wParam, the client point in lParam.
#define AFX_ON_MOUSE_MESSAGE(message, memberFxn) \
    AFX_ON_MESSAGE_CALL( \
        message, \
        memberFxn(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))

#define ON_WM_LBUTTONDOWN() AFX_ON_MOUSE_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_MOUSE_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_MOUSEMOVE() AFX_ON_MOUSE_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_RBUTTONDOWN() AFX_ON_MOUSE_MESSAGE(WM_RBUTTONDOWN, OnRButtonDown)
