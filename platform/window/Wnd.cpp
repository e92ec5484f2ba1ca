#include "platform/window/Wnd.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/CmdUI.h"
#include "platform/window/DataExchange.h"
#include "platform/window/FirstFrame.h"
#include "platform/window/QtHandle.h"

#include <QCoreApplication>
#include <QAbstractSlider>
#include <QBasicTimer>
#include <QPointer>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Every widget that has a window object; a widget without one is no window of ours.
std::unordered_map<const QWidget *, CWnd *> &permanentMap()
{
    static std::unordered_map<const QWidget *, CWnd *> map;
    return map;
}

// A window's timers, by id; a child of its widget, so they end with the window.
class TimerHost : public QObject
{
public:
    // The timers of pWnd's window, made there with bCreate; null without a window.
    static TimerHost *of(const CWnd *pWnd, bool bCreate)
    {
        QWidget *pWidget = AfxWidget(pWnd);
        if (!pWidget)
            return nullptr;
        for (QObject *pChild : pWidget->children()) {
            if (auto *pHost = dynamic_cast<TimerHost *>(pChild))
                return pHost;
        }
        return bCreate ? new TimerHost(pWidget) : nullptr;
    }

    using QObject::QObject;

    // A timer stops as its entry goes.
    std::map<UINT_PTR, QBasicTimer> m_timers;

protected:
    void timerEvent(QTimerEvent *pEvent) override
    {
        for (const auto &timer : m_timers) {
            if (timer.second.timerId() == pEvent->timerId()) {
                // The handler may stop timers or destroy the window: the loop ends first.
                const UINT_PTR nIDEvent = timer.first;
                if (CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(static_cast<QWidget *>(parent()))))
                    pWnd->SendMessage(WM_TIMER, nIDEvent);
                return;
            }
        }
    }
};

// Gives a multi-line box a new text as setPlainText would leave it (caret and view at the
// start, nothing to undo, not modified), but lays out again only the lines that differ:
// laying out the whole code text was most of a slider step.
void replacePlainText(QPlainTextEdit *pPlain, const QString &strNew)
{
    QTextDocument *pDocument = pPlain->document();
    const QString strOld = pDocument->toPlainText();
    const int nCommon = static_cast<int>(std::min(strOld.size(), strNew.size()));
    int nPrefix = 0;
    while (nPrefix < nCommon && strOld[nPrefix] == strNew[nPrefix])
        ++nPrefix;
    int nSuffix = 0;
    while (nSuffix < nCommon - nPrefix
           && strOld[strOld.size() - 1 - nSuffix] == strNew[strNew.size() - 1 - nSuffix])
        ++nSuffix;
    const bool bUndo = pDocument->isUndoRedoEnabled();
    // Turning undo off also empties its history, as a new text does.
    pDocument->setUndoRedoEnabled(false);
    if (strOld != strNew) {
        QTextCursor cursor(pDocument);
        cursor.setPosition(nPrefix);
        cursor.setPosition(static_cast<int>(strOld.size()) - nSuffix, QTextCursor::KeepAnchor);
        cursor.insertText(strNew.mid(nPrefix, strNew.size() - nPrefix - nSuffix));
    }
    pDocument->setUndoRedoEnabled(bUndo);
    pDocument->setModified(false);
    // Caret to the start, and the view with it; already there, moving would only cost.
    const QTextCursor cursor = pPlain->textCursor();
    if (cursor.position() != 0 || cursor.hasSelection() || pPlain->verticalScrollBar()->value() != 0
        || pPlain->horizontalScrollBar()->value() != 0)
        pPlain->moveCursor(QTextCursor::Start);
}

// The window that has the mouse capture.
QPointer<QWidget> g_pCaptureWidget;

// How many message handlers are running, nested ones included, and what waits for them all
// to return.
int g_nHandlersRunning = 0;
std::vector<std::function<void()>> &afterHandlers()
{
    static std::vector<std::function<void()>> calls;
    return calls;
}

class HandlerScope
{
public:
    HandlerScope() { ++g_nHandlersRunning; }
    ~HandlerScope()
    {
        if (--g_nHandlersRunning > 0 || afterHandlers().empty())
            return;
        // Queued: the window whose event delivered the outermost message is still on the stack.
        std::vector<std::function<void()>> calls;
        calls.swap(afterHandlers());
        for (std::function<void()> &call : calls)
            QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
    }
};

// The scroll-bar control behind pWnd, for nBar SB_CTL; the window's own bars are none.
QAbstractSlider *controlBar(const CWnd *pWnd, int nBar)
{
    return nBar == SB_CTL ? qobject_cast<QAbstractSlider *>(AfxWidget(pWnd)) : nullptr;
}

// The property that holds the whole text of a control that is no multi-line box.
const char *textProperty(const QWidget *pWidget)
{
    if (qobject_cast<const QLineEdit *>(pWidget) || qobject_cast<const QLabel *>(pWidget))
        return "text";
    return qobject_cast<const QGroupBox *>(pWidget) ? "title" : "windowTitle";
}

CWnd *const *g_ppMainWnd = nullptr;

} // namespace

const CWnd CWnd::wndTop;

void AfxSetMainWndSource(CWnd *const *ppMainWnd)
{
    g_ppMainWnd = ppMainWnd;
}

CWnd *AfxMainWnd()
{
    return g_ppMainWnd ? *g_ppMainWnd : nullptr;
}

QWidget *AfxWidget(const CWnd *pWnd)
{
    return pWnd ? reinterpret_cast<QWidget *>(pWnd->m_hWnd) : nullptr;
}

QWidget *AfxClientWidget(const CWnd *pWnd)
{
    QWidget *pWidget = AfxWidget(pWnd);
    if (auto *pArea = qobject_cast<QScrollArea *>(pWidget))
        return pArea->widget();
    return pWidget;
}

void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership)
{
    pWnd->m_hWnd = AfxHandleOf(pWidget);
    pWnd->m_nDlgCtrlID = nDlgCtrlID;
    pWnd->m_bOwnsWindow = ownership == AfxOwnership::ObjectOwnsWindow;
    pWnd->m_bAutoDelete = ownership == AfxOwnership::WindowOwnsObject;
    permanentMap()[pWidget] = pWnd;
    // Children are gone before their parent's signal comes, so every object learns of its
    // own window's end, also when Qt deletes the window with its parent.
    QObject::connect(pWidget, &QObject::destroyed, [pWidget]() {
        auto &map = permanentMap();
        const auto it = map.find(pWidget);
        if (it == map.end())
            return;
        CWnd *pOwner = it->second;
        map.erase(it);
        pOwner->m_hWnd = nullptr;
        const bool bAutoDelete = pOwner->m_bAutoDelete;
        pOwner->PostNcDestroy();
        if (bAutoDelete)
            delete pOwner;
    });
}

bool AfxSubclassWindow(CWnd *pWnd, HWND hWnd)
{
    CWnd *pOld = CWnd::FromHandle(hWnd);
    if (!pOld)
        return false;
    if (pOld == pWnd)
        return true;
    const int nDlgCtrlID = pOld->GetDlgCtrlID();
    // The builder's object leaves the map as it goes; the widget stays.
    if (pOld->m_bAutoDelete)
        delete pOld;
    else
        permanentMap().erase(reinterpret_cast<const QWidget *>(hWnd));
    AfxAttachWindow(pWnd, reinterpret_cast<QWidget *>(hWnd), nDlgCtrlID, AfxOwnership::Borrowed);
    return true;
}

void AfxNotifyOwner(QWidget *pControl, UINT message, UINT nLow, UINT nHigh)
{
    for (QWidget *p = pControl->parentWidget(); p; p = p->parentWidget()) {
        if (CWnd *pOwner = CWnd::FromHandle(AfxHandleOf(p))) {
            const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(nLow), static_cast<WORD>(nHigh));
            pOwner->SendMessage(message, wParam, reinterpret_cast<LPARAM>(AfxHandleOf(pControl)));
            return;
        }
    }
}

bool AfxHandlerRunning()
{
    return g_nHandlersRunning > 0;
}

void AfxAfterHandlers(std::function<void()> call)
{
    if (g_nHandlersRunning > 0)
        afterHandlers().push_back(std::move(call));
    else
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
}

CWnd::~CWnd()
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return;
    permanentMap().erase(pWidget);
    m_hWnd = nullptr;
    if (m_bOwnsWindow)
        delete pWidget;
}

CWnd *CWnd::FromHandle(HWND hWnd)
{
    const auto &map = permanentMap();
    const auto it = map.find(reinterpret_cast<const QWidget *>(hWnd));
    return it == map.end() ? nullptr : it->second;
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const HandlerScope scope;
        return OnCommand(wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY *pEntry = FindMessageEntry(message, 0, 0);
    if (!pEntry)
        return DefWindowProc(message, wParam, lParam);
    // Handlers may send messages of their own; each Default answers its own message.
    const auto previous = std::make_tuple(m_nMsg, m_wParam, m_lParam);
    std::tie(m_nMsg, m_wParam, m_lParam) = std::make_tuple(message, wParam, lParam);
    // A handler that destroys the window may delete this object: touch nothing afterwards
    // unless the window is still there.
    const HWND hWnd = m_hWnd;
    LRESULT lResult;
    {
        const HandlerScope scope;
        lResult = pEntry->pfn(this, wParam, lParam);
    }
    if (hWnd && FromHandle(hWnd) == this) {
        std::tie(m_nMsg, m_wParam, m_lParam) = previous;
        if (message == WM_PAINT)
            AfxNoteFramePainted(this);
    }
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // An unhandled paint still validates the window, or it would be asked again.
        if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(this))
            pWindow->BeginPaint(this);
        return 0;
    }
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return 0;
    if (message == WM_SETICON) {
        if (!pWidget->isWindow())
            return 0;
        const LRESULT hOld = static_cast<LRESULT>(pWidget->property("afxIcon").value<qintptr>());
        pWidget->setWindowIcon(AfxIconOf(reinterpret_cast<HICON>(lParam)));
        pWidget->setProperty("afxIcon", QVariant::fromValue(static_cast<qintptr>(lParam)));
        return hOld;
    }
    if (auto *pClass = dynamic_cast<AfxControlClass *>(pWidget))
        return pClass->ClassProc(message, wParam, lParam);
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (lParam != 0) {
        if (m_bLockoutNotify)
            return TRUE;
        return OnCmdMsg(nID, HIWORD(wParam));
    }
    // A menu item or a key: a command that its update handler disables does not run.
    CCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled)
        return TRUE;
    return OnCmdMsg(nID, CN_COMMAND);
}

CWnd *CWnd::GetDlgItem(int nID) const
{
    QWidget *pClient = AfxClientWidget(this);
    if (!pClient)
        return nullptr;
    // Every exchange and refresh looks up tens of controls: no list is built for it.
    for (QObject *pChild : pClient->children()) {
        if (!pChild->isWidgetType())
            continue;
        CWnd *pWnd = FromHandle(AfxHandleOf(static_cast<QWidget *>(pChild)));
        if (pWnd && pWnd->m_nDlgCtrlID == nID)
            return pWnd;
    }
    return nullptr;
}

void CWnd::GetWindowText(CString &rString) const
{
    const QWidget *pWidget = AfxWidget(this);
    QString strText;
    // A multi-line box speaks CR LF, as the program writes it.
    if (auto *pPlain = qobject_cast<const QPlainTextEdit *>(pWidget))
        strText = pPlain->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    else if (pWidget)
        strText = pWidget->property(textProperty(pWidget)).toString();
    rString = CString(strText.toUtf8().constData());
}

void CWnd::SetWindowText(const char *pszText)
{
    QWidget *pWidget = AfxWidget(this);
    const QString strText = QString::fromUtf8(pszText ? pszText : "");
    if (auto *pPlain = qobject_cast<QPlainTextEdit *>(pWidget)) {
        // A multi-line box reports no change for text set by the program.
        const QSignalBlocker blocker(pPlain);
        replacePlainText(pPlain, QString(strText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (pWidget) {
        pWidget->setProperty(textProperty(pWidget), strText);
    }
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    const QScopedValueRollback<bool> lockout(m_bLockoutNotify, true);
    DoDataExchange(&dx);
    return dx.HasFailed() ? FALSE : TRUE;
}

// Qt repaints a changed bar by itself.
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, [[maybe_unused]] BOOL bRedraw)
{
    if (QAbstractSlider *pBar = controlBar(this, nBar))
        pBar->setRange(nMinPos, nMaxPos);
}

void CWnd::GetScrollRange(int nBar, int *lpMinPos, int *lpMaxPos) const
{
    const QAbstractSlider *pBar = controlBar(this, nBar);
    if (lpMinPos)
        *lpMinPos = pBar ? pBar->minimum() : 0;
    if (lpMaxPos)
        *lpMaxPos = pBar ? pBar->maximum() : 0;
}

int CWnd::GetScrollPos(int nBar) const
{
    const QAbstractSlider *pBar = controlBar(this, nBar);
    return pBar ? pBar->value() : 0;
}

int CWnd::SetScrollPos(int nBar, int nPos, [[maybe_unused]] BOOL bRedraw)
{
    QAbstractSlider *pBar = controlBar(this, nBar);
    if (!pBar)
        return 0;
    const int nOld = pBar->value();
    // The bar keeps itself in range: a position beyond it shows at the nearer end.
    pBar->setValue(nPos);
    return nOld;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    const BOOL bWasVisible = pWidget->isVisible() ? TRUE : FALSE;
    pWidget->setVisible(nCmdShow != SW_HIDE);
    return bWasVisible;
}

void CWnd::UpdateWindow()
{
    if (QWidget *pWidget = AfxWidget(this); pWidget && pWidget->isVisible())
        pWidget->repaint();
}

BOOL CWnd::IsWindowVisible() const
{
    const QWidget *pWidget = AfxWidget(this);
    return pWidget && pWidget->isVisible() ? TRUE : FALSE;
}

void CWnd::SetFocus()
{
    if (QWidget *pWidget = AfxWidget(this))
        pWidget->setFocus(Qt::OtherFocusReason);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (QWidget *pWidget = AfxWidget(this))
        pWidget->setAcceptDrops(bAccept != FALSE);
}

BOOL CWnd::DestroyWindow()
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    // The destroyed hook detaches this object and may delete it: touch nothing afterwards.
    delete pWidget;
    return TRUE;
}

BOOL CWnd::Create([[maybe_unused]] LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle,
                  const RECT &rect, CWnd *pParentWnd, UINT nID,
                  [[maybe_unused]] CCreateContext *pContext)
{
    QWidget *pParent = AfxClientWidget(pParentWnd);
    if (m_hWnd || !pParent)
        return FALSE;
    CREATESTRUCT cs{ rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     dwStyle };
    if (!PreCreateWindow(cs))
        return FALSE;
    QWidget *pContainer =
            AfxChildWindow::Create(pParent, pszWindowName, QRect(cs.x, cs.y, cs.cx, cs.cy));
    AfxAttachWindow(this, pContainer, static_cast<int>(nID), AfxOwnership::ObjectOwnsWindow);
    m_dwStyle = cs.style;
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(this))
        pWindow->ReportSize();
    if (cs.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    const QWidget *pClient = AfxClientWidget(this);
    const QSize size = pClient ? pClient->size() : QSize(0, 0);
    *lpRect = RECT{ 0, 0, size.width(), size.height() };
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    const QWidget *pWidget = AfxWidget(this);
    // A top-level window's rectangle takes in its frame.
    QRect rect;
    if (pWidget && pWidget->isWindow())
        rect = pWidget->frameGeometry();
    else if (pWidget)
        rect = QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
    *lpRect = RECT{ rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height() };
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    const QWidget *pClient = AfxClientWidget(this);
    if (!pClient)
        return;
    const QPoint topLeft = pClient->mapFromGlobal(QPoint(lpRect->left, lpRect->top));
    const QPoint bottomRight = pClient->mapFromGlobal(QPoint(lpRect->right, lpRect->bottom));
    *lpRect = RECT{ topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y() };
}

BOOL CWnd::SetWindowPos(const CWnd *pWndInsertAfter, int x, int y, int cx, int cy,
                        [[maybe_unused]] UINT nFlags)
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    pWidget->setGeometry(x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
    if (pWndInsertAfter == &wndTop)
        pWidget->raise();
    // The new size reaches the window before the call returns, as its first paint needs it.
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(this))
        pWindow->ReportSize();
    return TRUE;
}

BOOL CWnd::RedrawWindow([[maybe_unused]] LPCRECT lpRectUpdate,
                        [[maybe_unused]] CRgn *prgnUpdate, UINT nFlags)
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(this)) {
        if (nFlags & RDW_INVALIDATE) {
            pWindow->m_bNeedsPaint = true;
            pWindow->m_bNeedsErase |= (nFlags & RDW_ERASE) != 0;
        }
        // A window that is not shown gets no paint, as on the screen nothing of it shows.
        if ((nFlags & RDW_UPDATENOW) && pWindow->m_bNeedsPaint && pWidget->isVisible())
            SendMessage(WM_PAINT);
        else if (pWindow->m_bNeedsPaint)
            pWindow->update();
    } else if (nFlags & RDW_INVALIDATE) {
        // A repaint of a widget alone leaves the widgets inside it out; marked first, they
        // come along in the same synchronous paint. Child windows paint their own frames below.
        if (!(m_dwStyle & WS_CLIPCHILDREN)) {
            for (QWidget *pChild : pWidget->findChildren<QWidget *>()) {
                if (!AfxChildWindow::FromDC(reinterpret_cast<HDC>(pChild)))
                    pChild->update();
            }
        }
        if (nFlags & RDW_UPDATENOW)
            pWidget->repaint();
        else
            pWidget->update();
    }
    if (!(m_dwStyle & WS_CLIPCHILDREN)) {
        const QPointer<QWidget> pGuard(pWidget);
        for (AfxChildWindow *pChild : AfxChildWindow::ChildrenInside(pWidget)) {
            if (!pGuard)
                break;
            // Looked up by address alone: a child that an earlier one's paint destroyed has
            // left the map.
            if (CWnd *pChildWnd = CWnd::FromHandle(AfxHandleOf(pChild)))
                pChildWnd->RedrawWindow(nullptr, nullptr, nFlags);
        }
    }
    return TRUE;
}

// The program's timers all come as WM_TIMER.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, [[maybe_unused]] TIMERPROC lpfnTimer)
{
    TimerHost *pHost = nIDEvent != 0 ? TimerHost::of(this, true) : nullptr;
    if (!pHost)
        return 0;
    // Starting a running timer starts it afresh.
    pHost->m_timers[nIDEvent].start(static_cast<int>(nElapse), pHost);
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    TimerHost *pHost = TimerHost::of(this, false);
    return pHost && pHost->m_timers.erase(nIDEvent) > 0 ? TRUE : FALSE;
}

bool AfxTimerRunning(const CWnd *pWnd, UINT_PTR nIDEvent)
{
    const TimerHost *pHost = TimerHost::of(pWnd, false);
    return pHost && pHost->m_timers.count(nIDEvent) > 0
           && pHost->m_timers.at(nIDEvent).isActive();
}

CWnd *CWnd::SetCapture()
{
    CWnd *pPrevious = g_pCaptureWidget ? FromHandle(AfxHandleOf(g_pCaptureWidget.data())) : nullptr;
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return pPrevious;
    if (g_pCaptureWidget && g_pCaptureWidget != pWidget)
        ReleaseCapture();
    g_pCaptureWidget = pWidget;
    pWidget->grabMouse();
    return pPrevious;
}

BOOL ReleaseCapture()
{
    QWidget *pWidget = g_pCaptureWidget.data();
    g_pCaptureWidget.clear();
    if (!pWidget)
        return TRUE;
    pWidget->releaseMouse();
    return TRUE;
}
