/*
 * Puts a self-drawn caption bar on a Wayland window that would otherwise have none. WatchWindow
 * leaves an event filter on the window; the first Show event queues addWhereNeeded, which asks
 * needsCaption, builds the bar as a child and moves the window's contents down by its height. From
 * then on the bar filters the window's events to follow its width, title and state, and turns its
 * own mouse events into moves, hovers and button clicks through partAt. WatchWindow has to run
 * before the window is first shown.
 */
#include "platform/docview/FrameCaption_p.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QWindow>

#include <cstring>

#include <wayland-client.h>

namespace {

// The constructor sets this name and Of searches for it. The class has no Q_OBJECT, so findChild's
// type test admits any QWidget and the name alone picks out the caption.
constexpr char kCaptionName[] = "velto-frame-caption";

void onGlobal(void *pData, [[maybe_unused]] wl_registry *pRegistry, [[maybe_unused]] uint32_t nName,
              const char *pszInterface, [[maybe_unused]] uint32_t nVersion)
{
    // The flag is only ever set, so one of the two interfaces is enough and the order of the
    // globals does not matter.
    if (std::strcmp(pszInterface, "zxdg_decoration_manager_v1") == 0
        || std::strcmp(pszInterface, "org_kde_kwin_server_decoration_manager") == 0)
        *static_cast<bool *>(pData) = true;
}

void onGlobalRemove([[maybe_unused]] void *pData, [[maybe_unused]] wl_registry *pRegistry,
                    [[maybe_unused]] uint32_t nName)
{
}

const wl_registry_listener kRegistryListener = { onGlobal, onGlobalRemove };

// Qt 6.4 says nothing of the compositor's globals: a connection of our own lists them, and
// goes. One that cannot be made counts as no offer, so that the window can still be closed
// and moved by mouse; at worst it shows a second bar.
bool compositorDecorates()
{
    wl_display *pDisplay = wl_display_connect(nullptr);
    if (!pDisplay)
        return false;
    bool bDecorates = false;
    wl_registry *pRegistry = wl_display_get_registry(pDisplay);
    wl_registry_add_listener(pRegistry, &kRegistryListener, &bDecorates);
    // Blocks until the compositor has answered the registry request, so onGlobal has seen the
    // globals before bDecorates is read.
    wl_display_roundtrip(pDisplay);
    wl_registry_destroy(pRegistry);
    wl_display_disconnect(pDisplay);
    return bDecorates;
}

bool needsCaption(const QWidget *pWindow)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    const QWindow *pHandle = pWindow->windowHandle();
    // Margins are Qt's own frame, drawn around the window.
    if (!pHandle || pHandle->frameMargins() != QMargins())
        return false;
    if (pWindow->windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint))
        return false;
    // Qt was told to frame nothing: whoever told it wants no bar.
    if (qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") != 0)
        return false;
    // Asked last, because it opens a connection and waits for the compositor; the tests above are
    // local.
    return !compositorDecorates();
}

// Qt decides on its frame while it shows the window, after the window's show event: the
// decision waits for the show to be over.
class ShowWatcher final : public QObject
{
public:
    ShowWatcher(QMainWindow *pWindow, void (*pShown)(QMainWindow *pWindow))
        : QObject(pWindow),
          m_pShown(pShown)
    {
        pWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        if (pEvent->type() != QEvent::Show)
            return false;
        // Only the first show counts: later ones, after a hide say, find no filter and queue
        // nothing.
        pObject->removeEventFilter(this);
        const QPointer<QMainWindow> pWindow(static_cast<QMainWindow *>(pObject));
        // With the window as context object, the queued call is dropped if the window dies first;
        // the watcher, its child, then goes with it.
        QMetaObject::invokeMethod(
            pObject,
            [pWindow, this]() {
                deleteLater();
                if (pWindow)
                    m_pShown(pWindow);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    void (*m_pShown)(QMainWindow *pWindow);
};

} // namespace

void AfxFrameCaption::WatchWindow(QMainWindow *pWindow)
{
    if (pWindow)
        new ShowWatcher(pWindow, addWhereNeeded);
}

AfxFrameCaption *AfxFrameCaption::Of(const QWidget *pWindow)
{
    return pWindow ? pWindow->findChild<AfxFrameCaption *>(QLatin1String(kCaptionName),
                                                           Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void AfxFrameCaption::addWhereNeeded(QMainWindow *pWindow)
{
    if (Of(pWindow) || !needsCaption(pWindow))
        return;
    auto *pCaption = new AfxFrameCaption(pWindow);
    // With a caption 30 high, a 640 by 480 window gets 30 more top margin and becomes 640 by 510,
    // so 480 remain for the contents. A maximised or full-screen window keeps its size, and its
    // contents shrink instead.
    const int nHeight = pCaption->height();
    QMargins margins = pWindow->contentsMargins();
    margins.setTop(margins.top() + nHeight);
    pWindow->setContentsMargins(margins);
    pCaption->setGeometry(0, 0, pWindow->width(), nHeight);
    pCaption->show();
    pCaption->raise();
    if (!(pWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        pWindow->resize(pWindow->width(), pWindow->height() + nHeight);
    pWindow->installEventFilter(pCaption);
}

AfxFrameCaption::AfxFrameCaption(QMainWindow *pWindow)
    : QWidget(pWindow),
      m_pWindow(pWindow)
{
    setObjectName(QLatin1String(kCaptionName));
    // Without tracking, moves arrive only while a button is held, and the caption's buttons would
    // not light up under the pointer.
    setMouseTracking(true);
    // The bold font must be set before the height is measured. A font height of 18 gives 18 * 5 /
    // 3 = 30, which leaves 6 above and 6 below.
    QFont font = this->font();
    font.setBold(true);
    setFont(font);
    // The title with a third of its height free above and below it.
    resize(pWindow->width(), fontMetrics().height() * 5 / 3);
}

QString AfxFrameCaption::Title() const { return m_pWindow->windowTitle(); }

bool AfxFrameCaption::eventFilter(QObject *pObject, QEvent *pEvent)
{
    switch (pEvent->type()) {
    case QEvent::Resize:
        // Only the width follows the window; the height stays as the constructor set it, matching
        // the top margin.
        setGeometry(0, 0, m_pWindow->width(), height());
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(pObject, pEvent);
}

// In a caption 640 wide and 30 high, Close starts at x 610 and Minimise at 580. Other parts yield
// an empty rectangle, which contains no point.
QRect AfxFrameCaption::buttonRect(Part ePart) const
{
    const int nSide = height();
    switch (ePart) {
    case Part::Close:
        return QRect(width() - nSide, 0, nSide, nSide);
    case Part::Minimise:
        return QRect(width() - 2 * nSide, 0, nSide, nSide);
    default:
        return QRect();
    }
}

// The buttons are tried first because they lie inside the bar. None results when a held press is
// dragged outside the caption.
AfxFrameCaption::Part AfxFrameCaption::partAt(const QPoint &point) const
{
    for (const Part ePart : { Part::Close, Part::Minimise }) {
        if (buttonRect(ePart).contains(point))
            return ePart;
    }
    return rect().contains(point) ? Part::Bar : Part::None;
}

void AfxFrameCaption::paintEvent([[maybe_unused]] QPaintEvent *pEvent)
{
    QPainter painter(this);
    const bool bActive = m_pWindow->isActiveWindow();
    const QColor background
        = palette().color(QPalette::Active, bActive ? QPalette::Highlight : QPalette::Mid);
    const QColor text
        = palette().color(QPalette::Active, bActive ? QPalette::HighlightedText : QPalette::Text);
    painter.fillRect(rect(), background);

    // At height 30 the margin is 6 and the icon 18 square, with right() at 23. In a caption 640
    // wide the title then starts at 29 and is 580 - 23 - 12 = 545 wide, ending 6 before Minimise.
    const int nMargin = height() / 5;
    const QRect icon(nMargin, nMargin, height() - 2 * nMargin, height() - 2 * nMargin);
    m_pWindow->windowIcon().paint(&painter, icon);
    const QRect textRoom(icon.right() + nMargin, 0,
                         buttonRect(Part::Minimise).left() - icon.right() - 2 * nMargin, height());
    painter.setPen(text);
    painter.drawText(textRoom, Qt::AlignCenter,
                     fontMetrics().elidedText(Title(), Qt::ElideRight, textRoom.width()));

    paintButton(painter, Part::Minimise, background, text);
    paintButton(painter, Part::Close, background, text);
}

void AfxFrameCaption::paintButton(QPainter &rPainter, Part ePart, const QColor &background,
                                  const QColor &glyph)
{
    const QRect button = buttonRect(ePart);
    // A pressed button is dark only while the pointer is on it, so dragging off shows that letting
    // go will do nothing.
    if (m_eHovered == ePart)
        rPainter.fillRect(button,
                          m_ePressed == ePart ? background.darker(130) : background.lighter(125));
    const int nGlyph = height() / 3;
    // center() names a whole pixel and the added half leads to its middle. At height 30 the mark
    // is 10 square.
    const QRectF mark(button.center().x() - nGlyph / 2.0 + 0.5,
                      button.center().y() - nGlyph / 2.0 + 0.5, nGlyph, nGlyph);
    rPainter.save();
    rPainter.setRenderHint(QPainter::Antialiasing);
    rPainter.setPen(QPen(glyph, qMax(1.0, height() / 14.0), Qt::SolidLine, Qt::FlatCap));
    if (ePart == Part::Close) {
        rPainter.drawLine(mark.topLeft(), mark.bottomRight());
        rPainter.drawLine(mark.topRight(), mark.bottomLeft());
    } else {
        rPainter.drawLine(mark.bottomLeft(), mark.bottomRight());
    }
    rPainter.restore();
}

void AfxFrameCaption::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    m_ePressed = partAt(pEvent->position().toPoint());
    m_pressPoint = pEvent->position().toPoint();
    update();
}

void AfxFrameCaption::mouseMoveEvent(QMouseEvent *pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    // The move starts once the pointer has left the press, not at the press: the compositor
    // takes the pointer for a move and gives it back only at the next motion, so a double
    // click that started one would lose its second press. The compositor moves the window
    // from where the press was.
    if (m_ePressed == Part::Bar
        && (point - m_pressPoint).manhattanLength()
            >= QGuiApplication::styleHints()->startDragDistance()) {
        // Ends the press here, so further motion starts no second move.
        m_ePressed = Part::None;
        if (QWindow *pHandle = m_pWindow->windowHandle())
            pHandle->startSystemMove();
        return;
    }
    Part ePart = partAt(point);
    // The bar has no hover look, so m_eHovered holds a button or None, and crossing the bar
    // repaints nothing.
    if (ePart == Part::Bar)
        ePart = Part::None;
    if (ePart != m_eHovered) {
        m_eHovered = ePart;
        update();
    }
}

void AfxFrameCaption::mouseReleaseEvent(QMouseEvent *pEvent)
{
    // A click counts only if the release lands on the part that was pressed; the copy is needed
    // because the member is cleared first.
    const Part ePressed = m_ePressed;
    m_ePressed = Part::None;
    update();
    if (pEvent->button() != Qt::LeftButton || partAt(pEvent->position().toPoint()) != ePressed)
        return;
    if (ePressed == Part::Minimise) {
        m_pWindow->showMinimized();
    } else if (ePressed == Part::Close) {
        // As the compositor's close request comes: once this press is over.
        QMainWindow *pWindow = m_pWindow;
        // The window is also the context object, so the raw pointer is not used if the window is
        // gone by then.
        QMetaObject::invokeMethod(
            pWindow, [pWindow]() { pWindow->close(); }, Qt::QueuedConnection);
    }
}

// Qt sends this event in place of the second press. Passing it on as a press lets two quick clicks
// on a button count as two.
void AfxFrameCaption::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton && partAt(pEvent->position().toPoint()) == Part::Bar)
        toggleMaximised();
    else
        mousePressEvent(pEvent);
}

void AfxFrameCaption::toggleMaximised()
{
    // Equal minimum and maximum sizes mean a fixed-size window, which must not be maximised.
    if (!(m_pWindow->windowFlags() & Qt::WindowMaximizeButtonHint)
        || m_pWindow->minimumSize() == m_pWindow->maximumSize())
        return;
    if (m_pWindow->isMaximized())
        m_pWindow->showNormal();
    else
        m_pWindow->showMaximized();
}

void AfxFrameCaption::enterEvent(QEnterEvent *pEvent)
{
    Part ePart = partAt(pEvent->position().toPoint());
    // The pointer can enter right on a button, before any move event reports it.
    m_eHovered = ePart == Part::Bar ? Part::None : ePart;
    update();
}

void AfxFrameCaption::leaveEvent([[maybe_unused]] QEvent *pEvent)
{
    if (m_eHovered != Part::None) {
        m_eHovered = Part::None;
        update();
    }
}
