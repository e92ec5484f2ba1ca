/*
 * Binds CWnd objects to Qt widgets and carries out window calls on the widget behind m_hWnd.
 * AfxAttachWindow enters the pair in one shared map and hooks the widget's destroyed signal;
 * either side may then end first, and the map entry tells whether the object must still be
 * detached. Messages go from SendMessage through WindowProc to a message-map handler, commands by
 * way of OnCommand, which drops control notifications while UpdateData runs. Text, scroll and
 * visibility calls on an object without a window do nothing or return an empty result.
 */
#include "platform/Wnd.h"

#include "platform/DataExchange.h"
#include "platform/QtHandle.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>

#include <unordered_map>

namespace {

// Every widget that has a window object; a widget without one is no window of ours.
std::unordered_map<const QWidget *, CWnd *> &permanentMap()
{
    static std::unordered_map<const QWidget *, CWnd *> map;
    return map;
}

} // namespace

struct CWndAccess
{
    static void detach(CWnd *pWnd)
    {
        // The handle is cleared first, so that ~CWnd finds no widget and does not delete the dying
        // one again.
        pWnd->m_hWnd = nullptr;
        // Read before PostNcDestroy, since an override may delete the object there.
        const bool bAutoDelete = pWnd->m_bAutoDelete;
        pWnd->PostNcDestroy();
        if (bAutoDelete)
            delete pWnd;
    }
    static void attach(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership)
    {
        pWnd->m_hWnd = AfxHandleOf(pWidget);
        pWnd->m_nDlgCtrlID = nDlgCtrlID;
        // At most one of the two flags is set: either the object deletes the widget, or the
        // widget's end deletes the object.
        pWnd->m_bOwnsWindow = ownership == AfxOwnership::ObjectOwnsWindow;
        pWnd->m_bAutoDelete = ownership == AfxOwnership::WindowOwnsObject;
    }
    static bool ownsWindow(const CWnd *pWnd) { return pWnd->m_bOwnsWindow; }
};

QWidget *AfxWidget(const CWnd *pWnd)
{
    return pWnd ? reinterpret_cast<QWidget *>(pWnd->m_hWnd) : nullptr;
}

QWidget *AfxClientWidget(const CWnd *pWnd)
{
    QWidget *pWidget = AfxWidget(pWnd);
    // The children of a scroll area sit on its inner widget, so child lookups must start there;
    // the result is null while it has none.
    if (auto *pArea = qobject_cast<QScrollArea *>(pWidget))
        return pArea->widget();
    return pWidget;
}

void AfxAttachWindow(CWnd *pWnd, QWidget *pWidget, int nDlgCtrlID, AfxOwnership ownership)
{
    CWndAccess::attach(pWnd, pWidget, nDlgCtrlID, ownership);
    permanentMap()[pWidget] = pWnd;
    // Children are gone before their parent's signal comes, so every object learns of its
    // own window's end, also when Qt deletes the window with its parent.
    QObject::connect(pWidget, &QObject::destroyed, [pWidget]() {
        auto &map = permanentMap();
        // No entry means that ~CWnd has already removed it, and the object must not be called.
        const auto it = map.find(pWidget);
        if (it == map.end())
            return;
        CWnd *pOwner = it->second;
        // Erased before detach, because PostNcDestroy or the delete may change the map.
        map.erase(it);
        CWndAccess::detach(pOwner);
    });
}

CWnd *AfxOwnerWindow(QWidget *pWidget)
{
    // The search starts at the widget itself and then climbs, so an inner part of a control
    // resolves to the control's object.
    for (QWidget *p = pWidget; p; p = p->parentWidget()) {
        if (CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(p)))
            return pWnd;
    }
    return nullptr;
}

CWnd::~CWnd()
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return;
    // Erased before the delete below: the destroyed hook then finds nothing and leaves this
    // half-destroyed object alone.
    permanentMap().erase(pWidget);
    m_hWnd = nullptr;
    if (CWndAccess::ownsWindow(this))
        delete pWidget;
}

CWnd *CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    const auto &map = permanentMap();
    const auto it = map.find(reinterpret_cast<const QWidget *>(hWnd));
    return it == map.end() ? nullptr : it->second;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Command entries are keyed by code and id, which OnCommand unpacks; other messages are looked
    // up with both zero, and 0 is returned when no handler exists.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    if (const AFX_MSGMAP_ENTRY *pEntry = FindMessageEntry(message, 0, 0))
        return pEntry->pfn(this, wParam, lParam);
    return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam marks a control's notification; menu commands pass even during UpdateData.
    // For wParam 0x030003E9 the low word gives id 1001 and the high word 0x0300, EN_CHANGE.
    const bool bFromControl = lParam != 0;
    if (bFromControl && m_bLockoutNotify)
        return TRUE;
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

void CWnd::DoDataExchange(CDataExchange *pDX)
{
    Q_UNUSED(pDX);
}

CWnd *CWnd::GetDlgItem(int nID) const
{
    QWidget *pClient = AfxClientWidget(this);
    if (!pClient)
        return nullptr;
    // Direct children only, and the first with the id wins; a widget without an object is passed
    // over.
    const auto children = pClient->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *pChild : children) {
        CWnd *pWnd = FromHandle(AfxHandleOf(pChild));
        if (pWnd && pWnd->m_nDlgCtrlID == nID)
            return pWnd;
    }
    return nullptr;
}

void CWnd::GetWindowText(CString &rString) const
{
    const QWidget *pWidget = AfxWidget(this);
    QString strText;
    if (!pWidget) {
        rString.Empty();
        return;
    }
    if (auto *pLine = qobject_cast<const QLineEdit *>(pWidget)) {
        strText = pLine->text();
    } else if (auto *pPlain = qobject_cast<const QPlainTextEdit *>(pWidget)) {
        // A multi-line box speaks CR LF, as the program writes it.
        strText = pPlain->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    } else if (auto *pLabel = qobject_cast<const QLabel *>(pWidget)) {
        strText = pLabel->text();
    } else if (auto *pGroup = qobject_cast<const QGroupBox *>(pWidget)) {
        strText = pGroup->title();
    } else {
        strText = pWidget->windowTitle();
    }
    rString = CString(strText.toUtf8().constData());
}

void CWnd::SetWindowText(const char *pszText)
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return;
    const QString strText = QString::fromUtf8(pszText ? pszText : "");
    if (auto *pLine = qobject_cast<QLineEdit *>(pWidget)) {
        pLine->setText(strText);
    } else if (auto *pPlain = qobject_cast<QPlainTextEdit *>(pWidget)) {
        // A multi-line box reports no change for text set by the program.
        const QSignalBlocker blocker(pPlain);
        // CR LF becomes LF here and is restored in GetWindowText: a, CR LF, b is stored as three
        // characters and read back as four.
        pPlain->setPlainText(QString(strText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (auto *pLabel = qobject_cast<QLabel *>(pWidget)) {
        pLabel->setText(strText);
    } else if (auto *pGroup = qobject_cast<QGroupBox *>(pWidget)) {
        pGroup->setTitle(strText);
    } else {
        pWidget->setWindowTitle(strText);
    }
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // The earlier state is put back, not false, so a nested call leaves the outer call's lock in
    // place.
    const bool bWasLocked = m_bLockoutNotify;
    m_bLockoutNotify = true;
    DoDataExchange(&dx);
    m_bLockoutNotify = bWasLocked;
    return dx.HasFailed() ? FALSE : TRUE;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    Q_UNUSED(bRedraw); // Qt repaints a changed bar by itself.
    auto *pBar = qobject_cast<QAbstractSlider *>(AfxWidget(this));
    // Qt pulls the value into the new range: position 80 becomes 50 once the range is 0 to 50.
    if (nBar == SB_CTL && pBar)
        pBar->setRange(nMinPos, nMaxPos);
}

void CWnd::GetScrollRange(int nBar, int *lpMinPos, int *lpMaxPos) const
{
    auto *pBar = qobject_cast<const QAbstractSlider *>(AfxWidget(this));
    const bool bKnown = nBar == SB_CTL && pBar;
    if (lpMinPos)
        *lpMinPos = bKnown ? pBar->minimum() : 0;
    if (lpMaxPos)
        *lpMaxPos = bKnown ? pBar->maximum() : 0;
}

int CWnd::GetScrollPos(int nBar) const
{
    auto *pBar = qobject_cast<const QAbstractSlider *>(AfxWidget(this));
    return nBar == SB_CTL && pBar ? pBar->value() : 0;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    Q_UNUSED(bRedraw);
    auto *pBar = qobject_cast<QAbstractSlider *>(AfxWidget(this));
    if (nBar != SB_CTL || !pBar)
        return 0;
    // With range 0 to 100 and position 40, setting 150 returns 40 and leaves the bar at 100.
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
    // The result is the earlier visibility, not success; isVisible is also false while an ancestor
    // is hidden.
    const BOOL bWasVisible = pWidget->isVisible() ? TRUE : FALSE;
    pWidget->setVisible(nCmdShow != SW_HIDE);
    return bWasVisible;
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

BOOL CWnd::DestroyWindow()
{
    // An object that outlives its window has had m_hWnd cleared by the hook, so a second call
    // returns FALSE.
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    // The destroyed hook detaches this object and may delete it: touch nothing afterwards.
    delete pWidget;
    return TRUE;
}
