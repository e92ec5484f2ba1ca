/*
 * Checks when the preview's picture reaches the screen and which picture it is, by driving the
 * form with slider messages, new sizes and repaints and then comparing pixels. The tests build
 * their own form with a 300 x 150 preview and go on only once it is ready, so none leans on what
 * another left behind. SendMessage returns after the handler has run, so a capture taken right
 * after it shows what the handler itself drew. Where Qt or the window system has a share in the
 * result, events are run and requests flushed before the capture.
 */
#include "PreviewSized.h"

#include "res/resource.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include "platform/gl/Wgl.h"
#include "platform/window/QtHandle.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <GL/gl.h>

namespace {

// Integer halves pick the pixel, so a 300 x 150 frame is read at (150, 75). The frame must not be
// null, as it would have no such pixel.
QColor centreOf(const QImage &frame)
{
    return frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

// What the screen shows of pWidget now, and what Qt paints for it afresh: once Qt has caught
// up, the two are the same picture.
QImage onScreen(const QWidget *pWidget)
{
    // The whole native window is grabbed and then cut down, because a child widget need not have a
    // native window of its own to grab. The cut takes widget coordinates as pixels, so it presumes
    // one device pixel to a widget unit.
    const QWidget *pTopLevel = pWidget->window();
    const QImage window = pTopLevel->screen()
                              ->grabWindow(pTopLevel->winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    return window.copy(QRect(pWidget->mapTo(pTopLevel, QPoint(0, 0)), pWidget->size()));
}

// Has Qt run the paint code into a new pixmap, with no regard to what is on the screen. Grabbing
// through the top-level window brings in the backgrounds behind the widget, which the screen shows
// too. RGB32 on both sides leaves alpha out of the comparison.
QImage paintedAfresh(QWidget *pWidget)
{
    QWidget *pTopLevel = pWidget->window();
    return pTopLevel->grab(QRect(pWidget->mapTo(pTopLevel, QPoint(0, 0)), pWidget->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Sends what a bar sends its parent for one line step to the right, with the bar's own handle in
// lParam so that the view can tell which bar moved. The view's handler is done when this returns.
void stepRight(CVeltoView *pView, int nBar)
{
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(nBar)->m_hWnd);
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), lBar);
}

} // namespace

// Qt Test calls the private slots in turn. One whose name ends in _data fills the table for the
// test of the same name, which then runs once a row, so a column's name and type must match the
// QFETCH that reads it.
class RefreshTest : public QObject
{
    Q_OBJECT

private slots:
    void sliderStepIsDrawnBeforeTheHandlerReturns();
    void redrawOfAWindowRepaintsThePreviewInside_data();
    void redrawOfAWindowRepaintsThePreviewInside();
    void contextTakenElsewhereIsMadeCurrentAgain();
    void newSizeKeepsTheProgramsTextureBinding();
    void newSizeRightAfterAStepShowsTheScene();
    void controlsAStepChangedShowOnceQtPaints_data();
    void controlsAStepChangedShowOnceQtPaints();
    void widgetAboveThePreviewStaysOnTop();
    void partOutsideTheParentIsNotPainted();
    void laterPaintsShowTheLastFrame_data();
    void laterPaintsShowTheLastFrame();
    void laterPaintsDrawNoNewFrame_data();
    void laterPaintsDrawNoNewFrame();
};

void RefreshTest::sliderStepIsDrawnBeforeTheHandlerReturns()
{
    // The preview is brought to a known state and its centre read first, as the test judges the
    // step by the difference in colour.
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    CVeltoView *pView = sized.form.view();
    const QColor before = centreOf(sized.draw());
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);

    // SB_RIGHT sends the bar to its far end, a change large enough to clear the margin of 50
    // below.
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
    // No event has run since: what shows now the handler itself drew.
    const QColor after = centreOf(PreviewFrame(sized.preview()));
    QVERIFY2(after.red() > before.red() + 50, qPrintable(before.name() + " " + after.name()));
    // Red rises while green stays exactly as it was, so the change is the red bar's and not a
    // general brightening.
    QCOMPARE(after.green(), before.green());
}

void RefreshTest::redrawOfAWindowRepaintsThePreviewInside_data()
{
    QTest::addColumn<bool>("frame");

    QTest::newRow("the frame") << true;
    QTest::newRow("the form view") << false;
}

void RefreshTest::redrawOfAWindowRepaintsThePreviewInside()
{
    QFETCH(bool, frame);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    // The corner pixel lies outside the object, so it shows the plain background: grey 204 to
    // begin with, and white once the frame's background setting is 2.
    CMainFrame *pFrame = sized.form.frame();
    QCOMPARE(PreviewFrame(sized.preview()).pixel(0, 0), qRgb(204, 204, 204));

    // Neither has WS_CLIPCHILDREN, so their repaint takes in the native preview.
    pFrame->m_nBackground = 2;
    // The setting was written straight into the member, which draws nothing by itself. White in
    // the corner can therefore only come from the repaint asked for here, and RDW_UPDATENOW has
    // that done before the call returns.
    CWnd *pWnd = frame ? static_cast<CWnd *>(pFrame) : sized.form.view();
    QVERIFY(pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
    QCOMPARE(PreviewFrame(sized.preview()).pixel(0, 0), qRgb(255, 255, 255));
}

void RefreshTest::contextTakenElsewhereIsMadeCurrentAgain()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    // The preview's context is current at this point; its handle is kept to be compared after the
    // step.
    const HGLRC hRC = wglGetCurrentContext();
    QVERIFY(hRC);
    CVeltoView *pView = sized.form.view();
    const QColor before = centreOf(sized.draw());

    // Another context of the same thread takes it, as Qt's own or a second program's would.
    QOffscreenSurface surface;
    // A context needs a surface to be made current, and an offscreen one does without a second
    // window on the screen.
    surface.create();
    QOpenGLContext other;
    QVERIFY(other.create());
    QVERIFY(other.makeCurrent(&surface));
    // The clear colour belongs to the context that is current. Were the step drawn while this one
    // still is, its background would come out red instead of grey 204.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);

    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
    QCOMPARE(wglGetCurrentContext(), hRC);
    QVERIFY(QOpenGLContext::currentContext() != &other);
    // The frame is the preview's scene in its own context, not the other's red.
    const QImage after = PreviewFrame(sized.preview());
    QCOMPARE(after.pixel(0, 0), qRgb(204, 204, 204));
    QVERIFY(centreOf(after).red() > before.red() + 50);
}

void RefreshTest::newSizeKeepsTheProgramsTextureBinding()
{
    // A thread's GL state outlives a call, so code that makes new textures for a new size has to
    // put back the binding it found. This test plays the program that relies on its own binding.
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    QVERIFY(wglGetCurrentContext());
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);

    // The frame's buffers take the new size, drawn into at once.
    sized.preview()->SetWindowPos(&CWnd::wndTop, 0, 0, 320, 170, 0);
    // The size is waited for and a frame drawn before the binding is read, so that the buffers
    // have been made anew by then.
    QTRY_COMPARE(sized.draw().size(), QSize(320, 170));
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    QCOMPARE(static_cast<GLuint>(nBound), nTexture);
    // Unbinding before the delete leaves the context without a reference to the test's texture
    // when the form is torn down.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &nTexture);
}

void RefreshTest::newSizeRightAfterAStepShowsTheScene()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    // Paints still waiting from the set-up are run off first, otherwise one of them could come
    // after the step and blur what is tested.
    QCoreApplication::processEvents();
    // The step's frame is shown straight from its read and kept for later paints; the new
    // size leaves nothing of it to keep.
    stepRight(sized.form.view(), IDC_DIFF_R_BAR);
    sized.preview()->SetWindowPos(&CWnd::wndTop, 0, 0, 320, 170, 0);
    // Qt's own paint of the new size, nothing asked of the preview.
    QCoreApplication::processEvents();
    // The first sync waits until the window system has taken the requests, the next round of
    // events handles what it sent back, and the last sync pushes out what that round painted. A
    // capture made earlier could still show the old picture.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    const QImage shown = PreviewFrame(sized.preview());
    QCOMPARE(shown.size(), QSize(320, 170));
    QCOMPARE(shown.pixel(0, 0), qRgb(204, 204, 204));
    // The picture was captured above, before this redraw, so a fresh frame cannot stand in for a
    // missing one.
    QCOMPARE(PixelsApart(shown, RedrawnPreviewFrame(sized.preview())), 0);
}

void RefreshTest::controlsAStepChangedShowOnceQtPaints_data()
{
    QTest::addColumn<QList<WORD>>("codes");

    QTest::newRow("line steps") << QList<WORD>{ SB_LINERIGHT, SB_LINERIGHT, SB_LINERIGHT };
    QTest::newRow("page steps") << QList<WORD>{ SB_PAGERIGHT, SB_PAGERIGHT, SB_PAGELEFT };
    // The bar goes to its upper end, one line back and then to its lower end, so both limits and a
    // value beside one are shown.
    QTest::newRow("to an end and away") << QList<WORD>{ SB_RIGHT, SB_LINELEFT, SB_LEFT };
}

void RefreshTest::controlsAStepChangedShowOnceQtPaints()
{
    QFETCH(QList<WORD>, codes);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    CVeltoView *pView = sized.form.view();
    // The caret blinks where the focus is: elsewhere than the box compared.
    sized.form.edit(IDC_SHINE)->setFocus();
    QVERIFY(!sized.draw().isNull());
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);
    // The controls that follow a step of the red bar: the bar itself, its edit box and the box
    // with the code.
    QWidget *const controls[]
        = { sized.form.bar(IDC_DIFF_R_BAR), sized.form.edit(IDC_DIFF_R), sized.form.codeBox() };

    // The comparison is made after every code and not just at the end, as a later step could paint
    // over something an earlier one left stale.
    for (const WORD nCode : codes) {
        pView->SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, 0), lBar);
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        for (QWidget *pControl : controls)
            QVERIFY2(PixelsApart(onScreen(pControl), paintedAfresh(pControl)) == 0,
                     pControl->metaObject()->className());
    }
}

void RefreshTest::widgetAboveThePreviewStaysOnTop()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    QWidget *pPreview = AfxWidget(sized.preview());
    // Something of the program's own over the middle of the preview, as a tip or a panel.
    QWidget cover(pPreview->parentWidget());
    // A sibling of the preview and not its child, 40 x 40 about the centre: its corner is 20 left
    // of and 20 above the middle, so the pixel that centreOf reads lies well inside it.
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::red));
    cover.setGeometry(QRect(pPreview->geometry().center() - QPoint(20, 20), QSize(40, 40)));
    cover.show();
    cover.raise();
    QGuiApplication::sync();
    // The cover reaches the screen in its own time, so the test waits for it. Without this the
    // checks after the step could read a moment before it was there.
    QTRY_COMPARE(centreOf(PreviewFrame(sized.preview())), QColor(Qt::red));

    stepRight(sized.form.view(), IDC_DIFF_G_BAR);
    // Read once with no events run, for the handler's own drawing, and again after 20 ms, for
    // paints that come later through the event loop.
    QCOMPARE(centreOf(PreviewFrame(sized.preview())), QColor(Qt::red));
    QTest::qWait(20);
    QCOMPARE(centreOf(PreviewFrame(sized.preview())), QColor(Qt::red));
}

void RefreshTest::partOutsideTheParentIsNotPainted()
{
    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    QWidget *pPreview = AfxWidget(sized.preview());
    QWidget *pParent = pPreview->parentWidget();
    QWidget *pTopLevel = pPreview->window();
    // Half of it past the parent's right and bottom edges, where the form's window shows.
    sized.preview()->SetWindowPos(&CWnd::wndTop, pParent->width() - 150, pParent->height() - 75,
                                  300, 150, 0);
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    const QRect preview(pPreview->mapTo(pTopLevel, QPoint(0, 0)), pPreview->size());
    const QRect parent(pParent->mapTo(pTopLevel, QPoint(0, 0)), pParent->size());
    // Cuts out the preview's full rectangle, including the three quarters the parent does not
    // hold, because a stray frame would show there.
    const auto shown = [pTopLevel, preview]() {
        return pTopLevel->screen()
            ->grabWindow(pTopLevel->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(preview);
    };
    const QImage before = shown();

    stepRight(sized.form.view(), IDC_DIFF_R_BAR);
    QGuiApplication::sync();
    const QImage after = shown();
    int nInside = 0;
    int nOutside = 0;
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            // A pixel counts only if the step changed it, and is then put down to the side of the
            // parent's edge it lies on. In the preview's own coordinates x = 149 is inside and x =
            // 150 outside, given a y below 75.
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            ++(parent.contains(preview.topLeft() + QPoint(x, y)) ? nInside : nOutside);
        }
    }
    // Zero pixels outside would prove nothing if the step had drawn nothing at all.
    QVERIFY(nInside > 0);
    QCOMPARE(nOutside, 0);
}

void RefreshTest::laterPaintsShowTheLastFrame_data()
{
    QTest::addColumn<bool>("exposure");

    QTest::newRow("the window uncovered") << true;
    QTest::newRow("Qt's own repaint of the window") << false;
}

void RefreshTest::laterPaintsShowTheLastFrame()
{
    QFETCH(bool, exposure);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    stepRight(sized.form.view(), IDC_DIFF_R_BAR);
    QCoreApplication::processEvents();
    const QImage shown = RedrawnPreviewFrame(sized.preview());
    QVERIFY(!shown.isNull());
    QWidget *pTopLevel = AfxWidget(sized.form.frame());

    if (exposure) {
        // Another window over the editor and away again: the server asks for the pixels anew.
        QWidget other;
        // The form keeps its activation, so the cover takes nothing but the view of it.
        other.setAttribute(Qt::WA_ShowWithoutActivating);
        other.setGeometry(pTopLevel->geometry());
        other.setAutoFillBackground(true);
        other.setPalette(QPalette(Qt::black));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QGuiApplication::sync();
        // Waits until the cover really hides the preview. Otherwise the last comparison could pass
        // on a picture that had never been away.
        QTRY_VERIFY(PixelsApart(PreviewFrame(sized.preview()), shown) > 0);
        other.hide();
    } else {
        pTopLevel->repaint();
    }
    QGuiApplication::sync();
    QTRY_COMPARE(PixelsApart(PreviewFrame(sized.preview()), shown), 0);
}

void RefreshTest::laterPaintsDrawNoNewFrame_data()
{
    QTest::addColumn<QString>("paint");

    QTest::newRow("Qt's own repaint of the preview") << QStringLiteral("repaint");
    QTest::newRow("the preview hidden and shown") << QStringLiteral("hide and show");
    QTest::newRow("another context current meanwhile") << QStringLiteral("other context");
}

// The row's paint has to bring back the frame of the last step. The material is changed behind the
// form's back, by at least half its range and without a message, so a paint that rendered anew
// would differ from the kept picture.
void RefreshTest::laterPaintsDrawNoNewFrame()
{
    QFETCH(QString, paint);

    const PreviewSized sized(300, 150);
    QVERIFY(sized.ready());
    // Qt's paint of the new size first, so that the paint below comes after the step.
    QCoreApplication::processEvents();
    CVeltoView *pView = sized.form.view();
    // A step far enough that the frame before it looks apart too.
    const LPARAM lBar = reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd);
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), lBar);
    QGuiApplication::sync();
    const QImage shown = PreviewFrame(sized.preview());
    QVERIFY(!shown.isNull());
    // A material that only a new frame would show: a paint that drew would give itself away.
    pView->m_fDiffR = pView->m_fDiffR > 0.5f ? 0.0f : 1.0f;

    QWidget *pPreview = AfxWidget(sized.preview());
    // Declared out here so that the context is still current when the checks at the end ask for
    // it. The surface comes first and so is destroyed after the context that uses it.
    QOffscreenSurface surface;
    QOpenGLContext other;
    if (paint == QLatin1String("hide and show")) {
        pPreview->hide();
        QCoreApplication::processEvents();
        pPreview->show();
        QCoreApplication::processEvents();
    } else {
        if (paint == QLatin1String("other context")) {
            surface.create();
            QVERIFY(other.create());
            QVERIFY(other.makeCurrent(&surface));
        }
        // repaint() paints before it returns, while the other context is still the current one.
        pPreview->repaint();
    }
    QGuiApplication::sync();
    QCOMPARE(PixelsApart(PreviewFrame(sized.preview()), shown), 0);
    if (paint == QLatin1String("other context")) {
        // A paint from the kept frame must leave the caller's context and surface as they were.
        QCOMPARE(QOpenGLContext::currentContext(), &other);
        QCOMPARE(other.surface(), &surface);
    }
}

VELTO_TEST_MAIN(RefreshTest)

#include "tst_refresh.moc"
