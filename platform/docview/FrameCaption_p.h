#pragma once

// AfxFrameCaption: a top-level window's caption bar, drawn by the seam where the window system
// leaves the caption to its programs and nobody draws one: on Wayland, when Qt gave the window
// no frame of its own (Qt 6.4 draws its frames only once its EGL buffers started, so a start
// without OpenGL has none) and the compositor offers no server-side decoration
// (zxdg_decoration_manager_v1, org_kde_kwin_server_decoration_manager: KWin and sway draw
// their own, and a second bar would stand under theirs). Elsewhere a window gets none.
// Offers: the window's icon and title as the window carries them, and at the caption's right
// end a minimise and a close button, squares as wide as the caption is high, close rightmost.
// A drag from elsewhere on the caption moves the window through the compositor; a double
// click there maximises a window that may be maximised, or restores it. Close asks the window to
// close as the compositor's close box does, so the frame's own close runs. The window grows
// by the caption's height: what it showed before keeps its size and lies below the caption.
// Leaves out: a maximise button, the window menu, resizing at the window's edges.

#include <QWidget>

class QMainWindow;

class AfxFrameCaption final : public QWidget
{
public:
    // Gives pWindow a caption once it has been shown the first time, if it needs one.
    static void WatchWindow(QMainWindow *pWindow);
    // The caption that pWindow was given, or null.
    static AfxFrameCaption *Of(const QWidget *pWindow);

    // What the caption shows of the window: its title as the window has it.
    QString Title() const;

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *pEvent) override;
    void enterEvent(QEnterEvent *pEvent) override;
    void leaveEvent(QEvent *pEvent) override;

private:
    enum class Part { None, Bar, Minimise, Close };

    explicit AfxFrameCaption(QMainWindow *pWindow);
    static void addWhereNeeded(QMainWindow *pWindow);
    Part partAt(const QPoint &point) const;
    QRect buttonRect(Part ePart) const;
    void paintButton(QPainter &rPainter, Part ePart, const QColor &background, const QColor &glyph);
    void toggleMaximised();

    QMainWindow *m_pWindow;
    Part m_ePressed = Part::None;
    Part m_eHovered = Part::None;
    QPoint m_pressPoint;
};
