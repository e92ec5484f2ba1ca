// CWnd's message dispatch: SendMessage through the message map, the default processing,
// commands, control notifications and the calls that wait for the handlers to return.

#include "platform/window/Wnd.h"

#include "platform/window/ChildWindow.h"
#include "platform/window/CmdUI.h"
#include "platform/window/FirstFrame_p.h"
#include "platform/window/Icon_p.h"
#include "platform/window/QtHandle.h"
#include "platform/window/WndDispatch_p.h"

#include <QCoreApplication>
#include <QIcon>
#include <QVariant>

#include <tuple>
#include <vector>

namespace {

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

} // namespace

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

bool AfxHandlerRunning() { return g_nHandlersRunning > 0; }

void AfxAfterHandlers(std::function<void()> call)
{
    if (g_nHandlersRunning > 0)
        afterHandlers().push_back(std::move(call));
    else
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
}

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
