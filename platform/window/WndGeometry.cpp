// CWnd's geometry, painting and mouse capture: creating a child window, showing, moving and
// sizing it, its rectangles, redrawing it and its children, focus, drops and the capture.

#include "platform/window/Wnd.h"

#include "platform/core/Resource.h"
#include "platform/window/ChildWindow.h"
#include "platform/window/QtHandle.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// The window that has the mouse capture.
QPointer<QWidget> g_pCaptureWidget;

// Marks pWnd's child window as nFlags ask, and paints it now where they ask for that.
void redrawChildWindow(CWnd *pWnd, AfxChildWindow *pWindow, UINT nFlags)
{
    if (nFlags & RDW_INVALIDATE) {
        pWindow->m_bNeedsPaint = true;
        pWindow->m_bNeedsErase |= (nFlags & RDW_ERASE) != 0;
    }
    // A window that is not shown gets no paint, as on the screen nothing of it shows.
    if ((nFlags & RDW_UPDATENOW) && pWindow->m_bNeedsPaint && pWindow->isVisible())
        pWnd->SendMessage(WM_PAINT);
    else if (pWindow->m_bNeedsPaint)
        pWindow->update();
}

// Any other window's part of an invalidating RedrawWindow.
void redrawWidget(QWidget *pWidget, bool bClipChildren, UINT nFlags)
{
    // A repaint of a widget alone leaves the widgets inside it out; marked first, they
    // come along in the same synchronous paint. Child windows paint their own frames apart.
    if (!bClipChildren) {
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

} // namespace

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

BOOL CWnd::Create([[maybe_unused]] LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle,
                  const RECT &rect, CWnd *pParentWnd, UINT nID,
                  [[maybe_unused]] CCreateContext *pContext)
{
    QWidget *pParent = AfxClientWidget(pParentWnd);
    if (m_hWnd || !pParent)
        return FALSE;
    CREATESTRUCT cs{ rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dwStyle };
    if (!PreCreateWindow(cs))
        return FALSE;
    QWidget *pContainer
        = AfxChildWindow::Create(pParent, pszWindowName, QRect(cs.x, cs.y, cs.cx, cs.cy));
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
    *lpRect
        = RECT{ rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height() };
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

BOOL CWnd::RedrawWindow([[maybe_unused]] LPCRECT lpRectUpdate, [[maybe_unused]] CRgn *prgnUpdate,
                        UINT nFlags)
{
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return FALSE;
    if (AfxChildWindow *pWindow = AfxChildWindow::FromWnd(this))
        redrawChildWindow(this, pWindow, nFlags);
    else if (nFlags & RDW_INVALIDATE)
        redrawWidget(pWidget, (m_dwStyle & WS_CLIPCHILDREN) != 0, nFlags);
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

CWnd *CWnd::SetCapture()
{
    CWnd *pPrevious = g_pCaptureWidget ? FromHandle(AfxHandleOf(g_pCaptureWidget.data())) : nullptr;
    QWidget *pWidget = AfxWidget(this);
    if (!pWidget)
        return pPrevious;
    if (g_pCaptureWidget && g_pCaptureWidget != pWidget)
        ReleaseCapture();
    g_pCaptureWidget = pWidget;
    // Wayland lets a client grab the pointer only for a popup, and Qt says so on stderr at
    // each grab; there the held button's implicit grab already sends every move to the
    // window that was pressed, also outside it, until the release.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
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
