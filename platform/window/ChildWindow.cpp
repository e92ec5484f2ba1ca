#include "platform/window/ChildWindow.h"

#include "platform/window/QtHandle.h"
#include "platform/window/Wnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPlatformSurfaceEvent>
#include <QWidget>

#include <unordered_map>

namespace {

// Live native windows by their container; a device context is valid while its window is here.
std::unordered_map<const QWidget *, AfxChildWindow *> &liveWindows()
{
    static std::unordered_map<const QWidget *, AfxChildWindow *> map;
    return map;
}

UINT mouseFlags(const QMouseEvent *pEvent)
{
    UINT nFlags = 0;
    const Qt::MouseButtons buttons = pEvent->buttons();
    if (buttons & Qt::LeftButton)
        nFlags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        nFlags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        nFlags |= MK_MBUTTON;
    if (pEvent->modifiers() & Qt::ShiftModifier)
        nFlags |= MK_SHIFT;
    if (pEvent->modifiers() & Qt::ControlModifier)
        nFlags |= MK_CONTROL;
    return nFlags;
}

} // namespace

QWidget *AfxChildWindow::Create(QWidget *pParent, const char *pszText, const QRect &rect)
{
    // A native child makes its ancestors native; its siblings, the form's controls, need not be.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    auto *pWindow = new AfxChildWindow;
    pWindow->setSurfaceType(QSurface::OpenGLSurface);
    pWindow->setTitle(QString::fromUtf8(pszText ? pszText : ""));
    QWidget *pContainer = QWidget::createWindowContainer(pWindow, pParent);
    pContainer->setFocusPolicy(Qt::NoFocus);
    pContainer->setGeometry(rect);
    pContainer->hide();
    pWindow->m_pContainer = pContainer;
    liveWindows()[pContainer] = pWindow;
    // Another screen may have another factor: the same logical size is then a new device size.
    QObject::connect(pWindow, &QWindow::screenChanged, pWindow,
                     [pWindow]() { pWindow->ReportSize(); });
    return pContainer;
}

AfxChildWindow::~AfxChildWindow()
{
    // The container deletes its window first thing in its destructor: the window object
    // still has its window here, as WM_DESTROY promises.
    if (CWnd *pWnd = Owner())
        pWnd->SendMessage(WM_DESTROY);
    liveWindows().erase(m_pContainer.data());
}

AfxChildWindow *AfxChildWindow::FromWnd(const CWnd *pWnd)
{
    const auto it = liveWindows().find(AfxWidget(pWnd));
    return it == liveWindows().end() ? nullptr : it->second;
}

AfxChildWindow *AfxChildWindow::FromDC(HDC hDC)
{
    for (const auto &entry : liveWindows()) {
        if (entry.second->GetDC() == hDC)
            return entry.second;
    }
    return nullptr;
}

QList<QWidget *> AfxChildWindow::ContainersInside(const QWidget *pWidget)
{
    QList<QWidget *> containers;
    for (const auto &entry : liveWindows()) {
        QWidget *pContainer = entry.second->m_pContainer.data();
        if (pContainer && pContainer != pWidget && pWidget->isAncestorOf(pContainer))
            containers << pContainer;
    }
    return containers;
}

CWnd *AfxChildWindow::Owner() const
{
    return m_pContainer ? CWnd::FromHandle(AfxHandleOf(m_pContainer.data())) : nullptr;
}

void AfxChildWindow::ReportSize()
{
    // Rounded as Qt rounds the native window's own size, so the viewport covers it exactly.
    const QSize logical = m_pContainer ? m_pContainer->size() : QWindow::size();
    const QSize size = logical * devicePixelRatio();
    if (size == m_sizeReported)
        return;
    m_sizeReported = size;
    if (CWnd *pWnd = Owner())
        pWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
}

bool AfxChildWindow::event(QEvent *pEvent)
{
    if (pEvent->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent *>(pEvent)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // A context left current on a vanished drawable would draw into nothing, or worse.
        if (QOpenGLContext *pContext = QOpenGLContext::currentContext();
            pContext && pContext->surface() == this)
            pContext->doneCurrent();
    }
    return QWindow::event(pEvent);
}

void AfxChildWindow::exposeEvent([[maybe_unused]] QExposeEvent *pEvent)
{
    if (!isExposed())
        return;
    // What the window system uncovers it erases and repaints.
    m_bNeedsPaint = true;
    m_bNeedsErase = true;
    if (CWnd *pWnd = Owner())
        pWnd->SendMessage(WM_PAINT);
}

void AfxChildWindow::resizeEvent([[maybe_unused]] QResizeEvent *pEvent)
{
    ReportSize();
}

void AfxChildWindow::SendMouse(UINT nMessage, QMouseEvent *pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    if (CWnd *pWnd = Owner())
        pWnd->SendMessage(nMessage, mouseFlags(pEvent), MAKELPARAM(point.x(), point.y()));
}

void AfxChildWindow::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONDOWN, pEvent);
    else if (pEvent->button() == Qt::RightButton)
        SendMouse(WM_RBUTTONDOWN, pEvent);
}

void AfxChildWindow::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONUP, pEvent);
}

void AfxChildWindow::mouseMoveEvent(QMouseEvent *pEvent)
{
    SendMouse(WM_MOUSEMOVE, pEvent);
}

HDC AfxChildWindow::BeginPaint(CWnd *pWnd)
{
    const bool bErase = m_bNeedsErase;
    m_bNeedsPaint = false;
    m_bNeedsErase = false;
    if (bErase)
        pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(GetDC()));
    return GetDC();
}
