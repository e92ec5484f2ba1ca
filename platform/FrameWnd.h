#pragma once

// CFrameWnd: the top-level window that holds a view, with the menu bar and the title that
// its resources give it; it deletes itself with its window.
//
// Offers: LoadFrame (caption from the first field of the document string, the menu bar from
// the menu template, both of the same id), WM_CREATE to OnCreate, the update handlers run
// when a pop-up opens (with the items whose command nobody handles disabled), command routing.
// Leaves out: tool bars, status bars, split panes, several views.

#include "platform/Menu.h"
#include "platform/String.h"
#include "platform/Wnd.h"

class CView;

using LPCREATESTRUCT = CREATESTRUCT *;

constexpr UINT WM_CREATE = 0x0001;

class CFrameWnd : public CWnd
{
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Creates the window, captioned pszTitle, at the size that PreCreateWindow settles.
    BOOL Create(const char *pszTitle);
    // Creates the window from resource nIDResource: its caption from the first field of string
    // nIDResource, its menu bar from menu nIDResource. On failure the object is deleted.
    BOOL LoadFrame(UINT nIDResource);

    CView *GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView *pView) { m_pViewActive = pView; }

    // Gives the active view its initial update.
    void InitialUpdateFrame();

    // A command goes to the active view first, then to the frame, then to the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra = nullptr,
                  AFX_CMDHANDLERINFO *pHandlerInfo = nullptr) override;

    // Items whose command has no handler are disabled when their pop-up opens.
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Runs the update handler of every command item of the pop-up.
    void OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFrameWindow(const char *pszTitle, UINT nIDMenu);

    CView *m_pViewActive = nullptr;
    HMENU m_hMenuDefault = nullptr;
};

#define ON_WM_CREATE()                                                                             \
    { WM_CREATE, 0, 0,                                                                             \
      [](CCmdTarget *pTarget, WPARAM, LPARAM lParam) -> LRESULT {                                 \
          return static_cast<ThisClass *>(pTarget)->OnCreate(                                      \
              reinterpret_cast<LPCREATESTRUCT>(lParam));                                           \
      } },
