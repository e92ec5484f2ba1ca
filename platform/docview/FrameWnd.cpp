#include "platform/docview/FrameWnd.h"

#include "platform/window/CmdUI.h"
#include "platform/docview/Document.h"
#include "platform/docview/FrameCaption_p.h"
#include "platform/window/Menu_p.h"
#include "platform/window/QtHandle.h"
#include "platform/window/WndDispatch_p.h"
#include "platform/docview/View.h"
#include "platform/docview/WinApp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include <algorithm>

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

namespace {

// Commands from 0xF000 on are the window system's own, not the program's routing.
constexpr UINT kFirstSystemCommand = 0xF000;

// The virtual key of a Qt key, for the keys that accelerator tables name; 0 for others.
WORD virtualKeyOf(int nKey)
{
    if ((nKey >= Qt::Key_A && nKey <= Qt::Key_Z) || (nKey >= Qt::Key_0 && nKey <= Qt::Key_9))
        return static_cast<WORD>(nKey);
    static const QHash<int, WORD> s_otherKeys = {
        { Qt::Key_Backspace, VK_BACK },
        { Qt::Key_Insert, VK_INSERT },
        { Qt::Key_Delete, VK_DELETE },
        { Qt::Key_F6, VK_F6 },
    };
    return s_otherKeys.value(nKey, 0);
}

// The command that a key stands for in pTable, or 0.
UINT commandOf(const ACCELTABLEDATA *pTable, int nQtKey, Qt::KeyboardModifiers modifiers)
{
    const WORD nKey = virtualKeyOf(nQtKey);
    if (!pTable || nKey == 0)
        return 0;
    for (int i = 0; i < pTable->nEntries; ++i) {
        const ACCEL &accel = pTable->pEntries[i];
        if ((accel.fVirt & FVIRTKEY) && accel.key == nKey
            && ((accel.fVirt & FCONTROL) != 0) == modifiers.testFlag(Qt::ControlModifier)
            && ((accel.fVirt & FSHIFT) != 0) == modifiers.testFlag(Qt::ShiftModifier)
            && ((accel.fVirt & FALT) != 0) == modifiers.testFlag(Qt::AltModifier))
            return accel.cmd;
    }
    return 0;
}

// The top-level widget that pObject belongs to, a window of the window system's too.
QWidget *topLevelOf(QObject *pObject)
{
    if (auto *pWidget = qobject_cast<QWidget *>(pObject))
        return pWidget->window();
    auto *pWindow = qobject_cast<QWindow *>(pObject);
    if (!pWindow)
        return nullptr;
    while (pWindow->parent())
        pWindow = pWindow->parent();
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    const auto it = std::find_if(topLevels.cbegin(), topLevels.cend(), [pWindow](QWidget *pTop) {
        return pTop->windowHandle() == pWindow;
    });
    return it == topLevels.cend() ? nullptr : *it;
}

CFrameWnd *frameOf(QObject *pObject)
{
    QWidget *pTop = topLevelOf(pObject);
    return pTop ? dynamic_cast<CFrameWnd *>(CWnd::FromHandle(AfxHandleOf(pTop))) : nullptr;
}

QString droppedFile(const QMimeData *pData)
{
    const QList<QUrl> urls = pData ? pData->urls() : QList<QUrl>();
    const auto it = std::find_if(urls.cbegin(), urls.cend(),
                                 [](const QUrl &url) { return url.isLocalFile(); });
    return it == urls.cend() ? QString() : it->toLocalFile();
}

// Sees every key and drop before the widget it is meant for: a frame's keys become its
// commands, and files dropped anywhere on a frame that accepts them open as its document.
class FrameInputFilter : public QObject
{
public:
    static void install()
    {
        static FrameInputFilter *s_pFilter = nullptr;
        if (!s_pFilter && qApp) {
            s_pFilter = new FrameInputFilter;
            qApp->installEventFilter(s_pFilter);
        }
    }

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            return translateKey(pObject, static_cast<QKeyEvent *>(pEvent));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return takeDrop(pObject, static_cast<QDropEvent *>(pEvent));
        case QEvent::ContextMenu:
            return openEditMenu(pObject, static_cast<QContextMenuEvent *>(pEvent));
        default:
            return false;
        }
    }

private:
    static bool frameHasTheInput()
    {
        return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
    }

    static bool translateKey(QObject *pObject, QKeyEvent *pEvent)
    {
        if (!frameHasTheInput())
            return false;
        CFrameWnd *pFrame = frameOf(pObject);
        const UINT nCommand
            = pFrame ? commandOf(pFrame->GetAccelTable(), pEvent->key(), pEvent->modifiers()) : 0;
        if (nCommand == 0)
            return false;
        // Taking the override keeps any shortcut off the key; the press then runs the command
        // instead of reaching the control, whether or not anybody handles the command.
        pEvent->accept();
        if (pEvent->type() == QEvent::KeyPress)
            pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nCommand), 1), 0);
        return true;
    }

    // An edit box's own menu, as Qt makes it, without the keys that the frame's table takes
    // away from the box (Qt writes an item's key after a tab in its text); its items work on.
    static bool openEditMenu(QObject *pObject, QContextMenuEvent *pEvent)
    {
        auto *pWidget = qobject_cast<QWidget *>(pObject);
        auto *pLine = qobject_cast<QLineEdit *>(pWidget);
        auto *pPlain = pWidget ? qobject_cast<QPlainTextEdit *>(pWidget->parentWidget()) : nullptr;
        if (pPlain && pPlain->viewport() != pWidget)
            pPlain = nullptr;
        CFrameWnd *pFrame = pLine || pPlain ? frameOf(pWidget) : nullptr;
        if (!pFrame)
            return false;
        QMenu *pMenu = pLine ? pLine->createStandardContextMenu()
                             : pPlain->createStandardContextMenu(pEvent->pos());
        for (QAction *pAction : pMenu->actions()) {
            const QString strText = pAction->text();
            const qsizetype nTab = strText.indexOf(QLatin1Char('\t'));
            const QKeySequence key(nTab < 0 ? QString() : strText.mid(nTab + 1),
                                   QKeySequence::NativeText);
            if (!key.isEmpty()
                && commandOf(pFrame->GetAccelTable(), key[0].key(), key[0].keyboardModifiers())
                    != 0)
                pAction->setText(strText.left(nTab));
        }
        pMenu->setAttribute(Qt::WA_DeleteOnClose);
        pMenu->popup(pEvent->globalPos());
        pEvent->accept();
        return true;
    }

    static bool takeDrop(QObject *pObject, QDropEvent *pEvent)
    {
        QWidget *pTop = topLevelOf(pObject);
        CFrameWnd *pFrame = frameOf(pObject);
        const QString strFile = droppedFile(pEvent->mimeData());
        if (!pFrame || !pTop->acceptDrops() || strFile.isEmpty() || !frameHasTheInput())
            return false;
        pEvent->setDropAction(Qt::CopyAction);
        pEvent->accept();
        if (pEvent->type() == QEvent::Drop) {
            // Opened once the drop is over, as the window system hands dropped files on; the
            // opening may show a message box, which must not run inside the drop.
            const QPointer<QWidget> pGuard(pTop);
            const QByteArray path = strFile.toUtf8();
            QMetaObject::invokeMethod(
                qApp,
                [pGuard, path]() {
                    CWinApp *pApp = AfxGetApp();
                    if (!pGuard || !pApp)
                        return;
                    pGuard->activateWindow();
                    pApp->OpenDocumentFile(path.constData());
                },
                Qt::QueuedConnection);
        }
        return true;
    }
};

// A close request (the close box, a logout, Exit) that comes while a handler runs came through
// a nested loop of that handler, a pop-up menu's say: closing now would delete the windows
// whose handlers are still on the stack. The pop-ups close, so that their loops end, and the
// request is made again once every handler has returned.
class FrameWindow final : public QMainWindow
{
protected:
    void closeEvent(QCloseEvent *pEvent) override
    {
        if (!AfxHandlerRunning()) {
            QMainWindow::closeEvent(pEvent);
            return;
        }
        pEvent->ignore();
        while (QWidget *pPopup = QApplication::activePopupWidget()) {
            if (!pPopup->close())
                break;
        }
        const QPointer<QWidget> pGuard(this);
        AfxAfterHandlers([pGuard]() {
            if (pGuard)
                pGuard->close();
        });
    }
};

} // namespace

CFrameWnd::~CFrameWnd() { ::DestroyMenu(m_hMenuDefault); }

BOOL CFrameWnd::LoadFrame(UINT nIDResource, CCreateContext *pContext)
{
    m_pCreateContext = pContext;
    // The caption is the document string's first field.
    const std::string strDocString = AfxLoadString(nIDResource);
    return Create(strDocString.substr(0, strDocString.find('\n')).c_str(), nIDResource);
}

BOOL CFrameWnd::Create(const char *pszTitle, UINT nIDResource)
{
    m_strTitle = pszTitle;
    CREATESTRUCT cs{ 0, 0, 640, 480, 0 };
    if (!PreCreateWindow(cs)) {
        delete this;
        return FALSE;
    }
    auto *pWindow = new FrameWindow;
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    pWindow->setWindowTitle(QString::fromUtf8(pszTitle ? pszTitle : ""));
    pWindow->resize(cs.cx, cs.cy);
    AfxFrameCaption::WatchWindow(pWindow);
    AfxAttachWindow(this, pWindow, 0, AfxOwnership::ObjectOwnsWindow);

    if (nIDResource != 0) {
        const int nID = static_cast<int>(nIDResource);
        m_hMenuDefault = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_MENU),
                                     MAKEINTRESOURCE(nID));
        m_pAccelTable = AfxFindAcceleratorTable(nIDResource);
        if (m_pAccelTable)
            FrameInputFilter::install();
    }
    // The bar holds the template's pop-ups; each tells the frame when it opens and what was
    // chosen, as a menu of the window does.
    if (QMenu *pMenu = AfxMenu(m_hMenuDefault)) {
        const QList<QAction *> items = pMenu->actions();
        for (int i = 0; i < items.size(); ++i) {
            QMenu *pPopup = items[i]->menu();
            if (!pPopup)
                continue;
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

    const LRESULT nCreated = SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    m_pCreateContext = nullptr;
    if (nCreated == -1) {
        // Destroying the window deletes this object.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

int CFrameWnd::OnCreate([[maybe_unused]] LPCREATESTRUCT lpCreateStruct)
{
    if (!m_pCreateContext || !m_pCreateContext->m_pNewViewClass)
        return 0;
    CCmdTarget *pObject = m_pCreateContext->m_pNewViewClass->CreateObject();
    auto *pView = dynamic_cast<CView *>(pObject);
    if (!pView || !pView->Create(this)) {
        delete pObject;
        return -1;
    }
    if (m_pCreateContext->m_pCurrentDoc)
        m_pCreateContext->m_pCurrentDoc->AddView(pView);
    SetActiveView(pView);
    return 0;
}

CDocument *CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument *pDoc)
{
    // The first frame of a document becomes the application's main window.
    if (CWinApp *pApp = AfxGetApp(); pApp && !pApp->m_pMainWnd && pDoc)
        pApp->m_pMainWnd = this;
    if (m_pViewActive)
        m_pViewActive->OnInitialUpdate();
    OnUpdateFrameTitle();
}

void CFrameWnd::OnUpdateFrameTitle()
{
    const CDocument *pDoc = GetActiveDocument();
    CString strTitle = m_strTitle;
    if (pDoc && !pDoc->GetTitle().IsEmpty())
        strTitle = pDoc->GetTitle() + " - " + m_strTitle;
    if (QWidget *pWidget = AfxWidget(this))
        pWidget->setWindowTitle(QString::fromUtf8(static_cast<const char *>(strTitle)));
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp *pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ? TRUE : FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu *pPopupMenu, [[maybe_unused]] UINT nIndex, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return;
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
        state.DoUpdate(this, m_bAutoMenuEnable && nID < kFirstSystemCommand);
    }
}

void CFrameWnd::PostNcDestroy()
{
    if (CWinApp *pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
    delete this;
}
