#pragma once

// CFrameWnd: the top-level window that holds a view, with the menu bar and the title that
// its resources give it; it deletes itself with its window.
//
// Offers: LoadFrame (caption from the first field of the document string, the menu bar from
// the menu template and the keys from the accelerator table, all of the same id; the view
// made from the creation context in OnCreate), the caption "document - application", the
// update handlers run when a pop-up opens (with the items whose command nobody handles
// disabled), command routing, and files dropped on a window that accepts them opened through
// the application. The frame's keys are translated before the focused control sees them,
// unless a modal dialog or a pop-up menu is up.
// Leaves out: tool bars, status bars, split panes, several views.

#include "platform/window/Menu.h"
#include "platform/core/Resource.h"
#include "platform/core/String.h"
#include "platform/window/Wnd.h"

class CDocument;
class CView;

// What LoadFrame hands to OnCreate: the class of the view to make and its document.
struct CCreateContext
{
    const CRuntimeClass *m_pNewViewClass;
    CDocument *m_pCurrentDoc;
};

using LPCREATESTRUCT = CREATESTRUCT *;

constexpr UINT WM_CREATE = 0x0001;

class CFrameWnd : public CWnd
{
    DECLARE_DYNAMIC(CFrameWnd)

public:
    ~CFrameWnd() override;

    // Creates the window, captioned pszTitle, at the size that PreCreateWindow settles, with
    // the menu bar and the keys of nIDResource unless it is 0. On failure the object is deleted.
    BOOL Create(const char *pszTitle, UINT nIDResource = 0);
    using CWnd::Create;
    // Create with the caption from the first field of string nIDResource and the view that
    // pContext names. On failure the object is deleted.
    BOOL LoadFrame(UINT nIDResource, CCreateContext *pContext = nullptr);

    CView *GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView *pView) { m_pViewActive = pView; }
    CDocument *GetActiveDocument() const;
    // The keys LoadFrame loaded, which the frame turns into its commands; null for none.
    const ACCELTABLEDATA *GetAccelTable() const { return m_pAccelTable; }

    // Gives the active view its initial update and the caption; the first frame of a document
    // becomes the main window.
    void InitialUpdateFrame(CDocument *pDoc = nullptr);
    // Captions the window with the active document's title and the frame's own.
    void OnUpdateFrameTitle();

    // A command goes to the active view first, then to the frame, then to the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra = nullptr,
                  AFX_CMDHANDLERINFO *pHandlerInfo = nullptr) override;

    // Items whose command has no handler are disabled when their pop-up opens.
    BOOL m_bAutoMenuEnable = TRUE;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Runs the update handler of every command item of the pop-up.
    void OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    CView *m_pViewActive = nullptr;
    HMENU m_hMenuDefault = nullptr;
    const ACCELTABLEDATA *m_pAccelTable = nullptr;
    CCreateContext *m_pCreateContext = nullptr;
    CString m_strTitle;
};

#define ON_WM_CREATE() \
    { WM_CREATE, 0, 0, 0, \
      [](CCmdTarget *pTarget, [[maybe_unused]] WPARAM wParam, LPARAM lParam) -> LRESULT { \
          return static_cast<ThisClass *>(pTarget)->OnCreate( \
              reinterpret_cast<LPCREATESTRUCT>(lParam)); \
      } },
