#include "platform/window/ChildWindow.h"

#include "platform/window/PendingMove_p.h"
#include "platform/window/QtHandle.h"
#include "platform/window/ScreenScale_p.h"
#include "platform/window/Wnd.h"

#include <QBackingStore>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <QtMath>

#include <cstring>
#include <unordered_set>

namespace {

// Live child windows; a device context is valid while its window is here.
std::unordered_set<AfxChildWindow *> &liveWindows()
{
    static std::unordered_set<AfxChildWindow *> set;
    return set;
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

// The first of the rows of the store's image where device shows, when that image has the ratio
// and 32-bit pixels of a layout that takes an RGB32 picture byte for byte (a premultiplied
// store keeps an RGB32 source's alpha byte as it stands as well); else null, for the painter.
uchar *storeRows(QPaintDevice *pDevice, const QRect &device, qreal dRatio, qsizetype &nStride)
{
    if (pDevice->devType() != QInternal::Image)
        return nullptr;
    auto *pImage = static_cast<QImage *>(pDevice);
    const QImage::Format format = pImage->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        || !qFuzzyCompare(pImage->devicePixelRatio(), dRatio) || !pImage->rect().contains(device))
        return nullptr;
    nStride = pImage->bytesPerLine();
    return pImage->bits() + device.top() * nStride + device.left() * (pImage->depth() / 8);
}

// Copies an RGB32 picture into the store's rows where they take it, without the painter's
// set-up; anything else is left to the painter.
bool copyIntoImage(QPaintDevice *pDevice, const QRect &device, const QImage &picture, qreal dRatio)
{
    qsizetype nStride = 0;
    uchar *pRow = picture.format() == QImage::Format_RGB32 && picture.size() == device.size()
        ? storeRows(pDevice, device, dRatio, nStride)
        : nullptr;
    if (!pRow)
        return false;
    const auto nBytes = static_cast<size_t>(picture.bytesPerLine());
    for (int y = 0; y < device.height(); ++y, pRow += nStride)
        std::memcpy(pRow, picture.constScanLine(y), nBytes);
    return true;
}

} // namespace

AfxChildWindow::AfxChildWindow(QWidget *pParent)
    : QWidget(pParent),
      m_pPendingMove(new AfxPendingMove(this, [this](UINT nFlags, QPoint point) {
          if (CWnd *pWnd = Owner())
              pWnd->SendMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x(), point.y()));
      }))
{
    // Every pixel is the picture's: nothing of the parent needs painting beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // A window of the window system hears of every move, the button held or not.
    setMouseTracking(true);
}

QWidget *AfxChildWindow::Create(QWidget *pParent, const char *pszText, const QRect &rect)
{
    auto *pWindow = new AfxChildWindow(pParent);
    pWindow->setWindowTitle(QString::fromUtf8(pszText ? pszText : ""));
    pWindow->setGeometry(rect);
    pWindow->hide();
    liveWindows().insert(pWindow);
    return pWindow;
}

AfxChildWindow::~AfxChildWindow()
{
    // Still in the window map here: the window object gets WM_DESTROY while it has its window.
    if (CWnd *pWnd = Owner())
        pWnd->SendMessage(WM_DESTROY);
    liveWindows().erase(this);
}

AfxChildWindow *AfxChildWindow::FromWnd(const CWnd *pWnd)
{
    return FromDC(reinterpret_cast<HDC>(AfxWidget(pWnd)));
}

AfxChildWindow *AfxChildWindow::FromDC(HDC hDC)
{
    auto *pWindow = reinterpret_cast<AfxChildWindow *>(hDC);
    return hDC && liveWindows().count(pWindow) ? pWindow : nullptr;
}

QList<AfxChildWindow *> AfxChildWindow::ChildrenInside(const QWidget *pWidget)
{
    QList<AfxChildWindow *> children;
    for (AfxChildWindow *pWindow : liveWindows()) {
        if (pWindow != pWidget && pWidget->isAncestorOf(pWindow))
            children << pWindow;
    }
    return children;
}

CWnd *AfxChildWindow::Owner() const
{
    return CWnd::FromHandle(AfxHandleOf(const_cast<AfxChildWindow *>(this)));
}

QRect AfxChildWindow::DeviceRect() const
{
    // Each edge to its nearest device pixel, as the painter clips the window: the picture
    // then covers exactly the pixels that show of it.
    const qreal dRatio = devicePixelRatioF();
    const QPointF topLeft = QPointF(mapTo(window(), QPoint(0, 0))) * dRatio;
    const QPointF bottomRight = QPointF(mapTo(window(), QPoint(width(), height()))) * dRatio;
    return QRect(QPoint(qRound(topLeft.x()), qRound(topLeft.y())),
                 QPoint(qRound(bottomRight.x()) - 1, qRound(bottomRight.y()) - 1));
}

QSize AfxChildWindow::DeviceSize() const { return DeviceRect().size(); }

void AfxChildWindow::ReportSize()
{
    const QSize size = DeviceSize();
    if (size == m_sizeReported)
        return;
    m_sizeReported = size;
    if (CWnd *pWnd = Owner())
        pWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
}

QImage &AfxChildWindow::PictureOfSize(const QSize &size)
{
    m_fetchPicture = nullptr;
    if (m_picture.size() != size)
        m_picture = QImage(size, QImage::Format_RGB32);
    return m_picture;
}

void AfxChildWindow::ShowPicture()
{
    // Inside Qt's own paint of this window the picture is painted as that paint ends.
    if (m_bInPaintEvent || ShowPictureDirectly())
        return;
    m_bShowing = true;
    repaint();
    m_bShowing = false;
}

bool AfxChildWindow::ShowsWhole() const
{
    // A sibling above this window or above any of its parents would be painted over.
    QRect rect = this->rect();
    for (const QWidget *pWidget = this; !pWidget->isWindow(); pWidget = pWidget->parentWidget()) {
        const QWidget *pParent = pWidget->parentWidget();
        if (!pParent || pWidget->graphicsEffect())
            return false;
        rect.translate(pWidget->pos());
        if (!QRect(QPoint(0, 0), pParent->size()).contains(rect))
            return false;
        const QObjectList &siblings = pParent->children();
        for (qsizetype i = siblings.indexOf(pWidget) + 1; i < siblings.size(); ++i) {
            const auto *pSibling = qobject_cast<const QWidget *>(siblings.at(i));
            if (pSibling && !pSibling->isWindow() && pSibling->isVisible()
                && pSibling->geometry().intersects(rect))
                return false;
        }
    }
    return true;
}

bool AfxChildWindow::BeginDirectPaint(const QSize &size)
{
    // QWidget::repaint() paints every widget of the top-level window that waits for a paint,
    // the controls a step has just changed among them, before it returns. Painting only this
    // window's pixels into the window's store, as Qt's own paint does, leaves those to Qt's
    // next update; wherever that cannot be had, the full repaint does it.
    QWidget *pTopLevel = window();
    QWindow *pHandle = pTopLevel->windowHandle();
    QBackingStore *pStore = pTopLevel->backingStore();
    if (m_bInPaintEvent || !pHandle || !pHandle->isExposed() || !pStore
        || pStore->size() != pTopLevel->size() || !isVisible() || !updatesEnabled()
        || !m_strCannotDraw.isEmpty() || !ShowsWhole())
        return false;
    const QRect device = DeviceRect();
    if (size != device.size() || device.isEmpty())
        return false;
    QPaintDevice *pDevice = pStore->paintDevice();
    if (!pDevice || pDevice->paintingActive())
        return false;
    // A store with alpha (Wayland's) clears what a paint opens to transparent, and only the
    // device pixels are written again: the paint opens the logical pixels wholly inside them,
    // which at an integer ratio are exactly the window's. At a fractional one, edges may
    // round inward of the device pixels: the flush takes a pixel more on each side, which
    // shows what the store already holds there.
    const qreal dRatio = devicePixelRatioF();
    const QRect inside(QPoint(qCeil(device.left() / dRatio), qCeil(device.top() / dRatio)),
                       QPoint(qFloor((device.right() + 1) / dRatio) - 1,
                              qFloor((device.bottom() + 1) / dRatio) - 1));
    const QRect logical = QRect(mapTo(pTopLevel, QPoint(0, 0)), this->size());
    m_directDevice = device;
    m_directRegion = QRegion(logical.adjusted(-1, -1, 1, 1) & pTopLevel->rect());
    pStore->beginPaint(QRegion(inside & logical));
    return true;
}

void AfxChildWindow::EndDirectPaint()
{
    QWidget *pTopLevel = window();
    QBackingStore *pStore = pTopLevel->backingStore();
    pStore->endPaint();
    pStore->flush(m_directRegion, pTopLevel->windowHandle());
}

bool AfxChildWindow::ShowPictureDirectly()
{
    if (!BeginDirectPaint(m_picture.size()))
        return false;
    QPaintDevice *pDevice = window()->backingStore()->paintDevice();
    if (!copyIntoImage(pDevice, m_directDevice, m_picture, devicePixelRatioF())) {
        QPainter painter(pDevice);
        // In the store's device pixels, exactly the ones that Qt's paint of this window covers.
        painter.setWorldTransform(painter.deviceTransform().inverted());
        painter.setClipRect(m_directDevice);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_directDevice.topLeft(), m_picture);
    }
    EndDirectPaint();
    return true;
}

uchar *AfxChildWindow::BeginShowInStore(const QSize &size, qsizetype &nStride)
{
    if (!BeginDirectPaint(size))
        return nullptr;
    uchar *pRows = storeRows(window()->backingStore()->paintDevice(), m_directDevice,
                             devicePixelRatioF(), nStride);
    // Nothing painted: the store still holds what it did.
    if (!pRows)
        window()->backingStore()->endPaint();
    return pRows;
}

void AfxChildWindow::EndShowInStore(std::function<bool(QImage &)> fetch)
{
    EndDirectPaint();
    m_fetchPicture = std::move(fetch);
}

void AfxChildWindow::TakePictureBack()
{
    if (!m_fetchPicture)
        return;
    const std::function<bool(QImage &)> fetch = std::move(m_fetchPicture);
    m_fetchPicture = nullptr;
    if (!fetch(m_picture))
        m_bNeedsPaint = true;
}

bool AfxChildWindow::StoreKeepsAlpha() const
{
    const QWindow *pHandle = window()->windowHandle();
    return QGuiApplication::platformName() != QLatin1String("xcb")
        || (pHandle && pHandle->format().hasAlpha());
}

void AfxChildWindow::SetCannotDraw(const QString &strReason)
{
    m_strCannotDraw = strReason;
    update();
}

void AfxChildWindow::paintEvent([[maybe_unused]] QPaintEvent *pEvent)
{
    // A new screen can bring a new ratio with the same logical size.
    ReportSize();
    TakePictureBack();
    if (!m_bShowing && !m_bInPaintEvent && m_strCannotDraw.isEmpty()
        && (m_bNeedsPaint || m_picture.size() != DeviceSize())) {
        // What the window system shows afresh it erases and has painted.
        m_bNeedsPaint = true;
        m_bNeedsErase = true;
        m_bInPaintEvent = true;
        if (CWnd *pWnd = Owner())
            pWnd->SendMessage(WM_PAINT);
        m_bInPaintEvent = false;
    }

    QPainter painter(this);
    if (!m_strCannotDraw.isEmpty()) {
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().windowText().color());
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         m_strCannotDraw);
        return;
    }
    if (m_picture.size() != DeviceSize()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // In device pixels from the one nearest the corner: a pure translation, which the
    // painter copies pixel for pixel.
    const QTransform device = painter.deviceTransform();
    const QPointF corner = device.map(QPointF(0.0, 0.0));
    painter.setWorldTransform(QTransform::fromTranslate(qRound(corner.x()), qRound(corner.y()))
                              * device.inverted());
    painter.drawImage(QPoint(0, 0), m_picture);
}

void AfxChildWindow::showEvent([[maybe_unused]] QShowEvent *pEvent)
{
    // The picture covers device pixels one to one only while the window's ratio is its
    // screen's.
    AfxFollowScreenScale(window());
}

void AfxChildWindow::resizeEvent([[maybe_unused]] QResizeEvent *pEvent) { ReportSize(); }

void AfxChildWindow::moveEvent([[maybe_unused]] QMoveEvent *pEvent)
{
    // At a fractional ratio the same logical size can cover one device pixel more elsewhere.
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
    m_pPendingMove->Flush();
    if (pEvent->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONDOWN, pEvent);
    else if (pEvent->button() == Qt::RightButton)
        SendMouse(WM_RBUTTONDOWN, pEvent);
}

void AfxChildWindow::mouseReleaseEvent(QMouseEvent *pEvent)
{
    m_pPendingMove->Flush();
    if (pEvent->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONUP, pEvent);
}

void AfxChildWindow::mouseMoveEvent(QMouseEvent *pEvent)
{
    m_pPendingMove->Add(mouseFlags(pEvent), pEvent->position().toPoint());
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
