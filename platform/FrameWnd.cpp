/*
 * Creates the main window behind a frame and turns its menu activity into window messages.
 * CreateFrameWindow lets PreCreateWindow adjust the size, attaches the Qt window, fills the menu
 * bar and sends WM_CREATE last, so that handler finds window and menu in place. An opening pop-up
 * then refreshes the state of its items, and a chosen item travels as WM_COMMAND. The frame
 * deletes itself, so it must be allocated with new.
 */
#include "platform/FrameWnd.h"

#include "platform/CmdUI.h"
#include "platform/QtHandle.h"
#include "platform/Resource.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

namespace {

// Commands from 0xF000 on are the window system's own, not the program's routing.
constexpr UINT kFirstSystemCommand = 0xF000;

// The first newline-separated field of a document string.
CString firstField(const char *pszText)
{
    std::string strText(pszText ? pszText : "");
    // Without a newline find returns npos, and substr then yields the whole text.
    return CString(strText.substr(0, strText.find('\n')).c_str());
}

} // namespace

CFrameWnd::~CFrameWnd()
{
    ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT &cs)
{
    Q_UNUSED(cs);
    return TRUE;
}

BOOL CFrameWnd::Create(const char *pszTitle)
{
    return CreateFrameWindow(pszTitle, 0);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource)
{
    return CreateFrameWindow(firstField(AfxLoadString(nIDResource)), nIDResource);
}

BOOL CFrameWnd::CreateFrameWindow(const char *pszTitle, UINT nIDMenu)
{
    CREATESTRUCT cs{ 0, 0, 640, 480, 0 };
    if (!PreCreateWindow(cs)) {
        // No window exists yet whose destruction could delete the object, so it is done directly;
        // the caller's pointer is dead after FALSE.
        delete this;
        return FALSE;
    }
    auto *pWindow = new QMainWindow;
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->setWindowTitle(QString::fromUtf8(pszTitle ? pszTitle : ""));
    pWindow->resize(cs.cx, cs.cy);
    AfxAttachWindow(this, pWindow, 0, AfxOwnership::ObjectOwnsWindow);

    if (nIDMenu != 0) {
        m_hMenuDefault = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(nIDMenu), RT_MENU),
                                     MAKEINTRESOURCE(nIDMenu));
    }
    // The bar holds the template's pop-ups; each tells the frame when it opens and what was
    // chosen, as a menu of the window does.
    if (QMenu *pMenu = AfxMenu(m_hMenuDefault)) {
        const QList<QAction *> items = pMenu->actions();
        for (int i = 0; i < items.size(); ++i) {
            QMenu *pPopup = items[i]->menu();
            // A top-level item without a pop-up is left off the bar.
            if (!pPopup)
                continue;
            // The menu bar takes no ownership of a pop-up added this way, so m_hMenuDefault is
            // kept until the frame's destructor.
            pWindow->menuBar()->addMenu(pPopup);
            const HMENU hPopup = AfxMenuHandle(pPopup);
            QObject::connect(pPopup, &QMenu::aboutToShow, pWindow, [this, hPopup, i]() {
                SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup),
                            static_cast<LPARAM>(i));
            });
            QObject::connect(pPopup, &QMenu::triggered, pWindow, [this](QAction *pAction) {
                const UINT nID = AfxMenuItemID(pAction);
                if (nID != 0 && nID != 0xFFFFFFFF)
                    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), 0), 0);
            });
        }
    }

    // Only -1 cancels the creation; any other result lets it go on.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // Destroying the window deletes this object.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    Q_UNUSED(lpCreateStruct);
    return 0;
}

void CFrameWnd::InitialUpdateFrame()
{
    if (m_pViewActive)
        m_pViewActive->OnInitialUpdate();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // The first target that handles the command ends the search, so a handler in the view hides
    // one for the same id in the frame or the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp *pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ? TRUE : FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    Q_UNUSED(nIndex);
    if (bSysMenu || !pPopupMenu)
        return;
    // One object serves the whole pop-up; its index and id are set anew for every item before use.
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    const int nCount = GetMenuItemCount(pPopupMenu->m_hMenu);
    for (int i = 0; i < nCount; ++i) {
        const UINT nID = GetMenuItemID(pPopupMenu->m_hMenu, i);
        // Separators and nested pop-ups have no command of their own.
        if (nID == 0 || nID == 0xFFFFFFFF)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = nID;
        // The second argument asks for disabling when no handler is found; ids from 0xF000 on are
        // exempt, since routing would find none for them.
        state.DoUpdate(this, m_bAutoMenuEnable && nID < kFirstSystemCommand);
    }
}

void CFrameWnd::PostNcDestroy()
{
    // The view went with the window's children already.
    m_pViewActive = nullptr;
    // Another frame may be the main window by now, so the application's pointer is cleared only if
    // it is this one.
    if (CWinApp *pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    // Has to stay the last statement, as no member may be used after it.
    delete this;
}
