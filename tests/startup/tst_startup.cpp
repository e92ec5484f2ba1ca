/*
 * Checks the state of the form and its OpenGL preview right after start, and how both behave when
 * they are torn down. Apart from the first test, which looks at a bare view, each test builds its
 * own FormFixture and reaches controls by dialog id, through the CWnd objects, the Qt widgets
 * behind them, or both. The current OpenGL context is state that outlives a single object, so
 * several tests compare it before and after a step. They rely on an earlier fixture having
 * released its context: a new view finding one current would break the checks for empty saved
 * handles.
 */
#include "platform/window/QtHandle.h"
#include "platform/window/WndTimer_p.h"
#include "platform/gl/ClientDC.h"
#include "platform/core/Rect.h"
#include "platform/core/Resource.h"
#include "platform/gl/Wgl.h"
#include "preview/PreviewWnd.h"
#include "res/resource.h"
#include "tests/support/Expected.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <iterator>

namespace {

// A control's geometry in the form, in pixels.
QRect rectOf(const FormFixture &fixture, int nID)
{
    QWidget *pWidget = fixture.widget(nID);
    // Without a widget this is a null QRect at 0,0 with width and height 0, so a wrong id shows up
    // as a failed comparison and not as a crash.
    return pWidget ? pWidget->geometry() : QRect();
}

// The form's children that are preview windows.
int previewWindowCount(const FormFixture &fixture)
{
    int nCount = 0;
    const auto children
        = AfxClientWidget(fixture.view())->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *pChild : children) {
        const CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(pChild));
        // The whole && expression is the condition, so a child that has no CWnd adds 0. The id 17
        // is the one previewStartsSetUp expects of the preview.
        nCount += pWnd && pWnd->GetDlgCtrlID() == 17 ? 1 : 0;
    }
    return nCount;
}

// Asks for an immediate repaint before grabbing the frame, so the pixel reflects the values set
// just before the call. A frame of 200 by 100 is sampled at 100,50.
QRgb centreOf(CPreviewWnd *pPreview)
{
    pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const QImage frame = PreviewFrame(pPreview);
    return frame.pixel(frame.width() / 2, frame.height() / 2);
}

// The reverse of looking a widget up by id. A widget that has no CWnd is reported as 0, which lets
// the tab test record the stray focus in its list.
int idOf(QWidget *pWidget)
{
    const CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(pWidget));
    return pWnd ? pWnd->GetDlgCtrlID() : 0;
}

} // namespace

// Qt Test runs the private slots in the order declared here. The slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row. A failed check returns from the slot at once, so fixtures have to clean up in their
// destructors.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void newViewHoldsNothing();
    void slidersAndBoxesShowEmerald_data();
    void slidersAndBoxesShowEmerald();
    void positionMembersHoldEmerald();
    void codeBoxHoldsEmeraldText();
    void placeholderStaysHidden();
    void mainWindowSize();
    void staticTextsComeFromTheTemplate();
    void tabVisitsOnlyTheEditBoxesInTemplateOrder();
    void layoutFollowsDialogUnits();
    void previewCoversThePlaceholder();
    void previewStartsSetUp();
    void secondInitialUpdateKeepsOnePreview();
    void viewDestroyedBeforeItsInitialUpdate();
    void destroyingThePreviewWindow();
    void closingTheFormReleasesTheContext();
    void previewWithoutAParentHasNoWindow();
};

// The view is constructed but never created as a window. This pins down that the constructor sets
// only the four name strings among the members checked here, and that the Emerald values the other
// tests find arrive later.
void StartupTest::newViewHoldsNothing()
{
    const CVeltoView view;

    const float values[]
        = { view.m_fAmbR,  view.m_fAmbG,  view.m_fAmbB,  view.m_fDiffR, view.m_fDiffG,
            view.m_fDiffB, view.m_fSpecR, view.m_fSpecG, view.m_fSpecB, view.m_fShine };
    // QCOMPARE on floats allows a relative error, but against 0.0f that tolerance shrinks to
    // nothing, so only an exact zero passes.
    for (float fValue : values)
        QCOMPARE(fValue, 0.0f);
    const int positions[]
        = { view.m_nAmbRPos,  view.m_nAmbGPos,  view.m_nAmbBPos,  view.m_nDiffRPos,
            view.m_nDiffGPos, view.m_nDiffBPos, view.m_nSpecRPos, view.m_nSpecGPos,
            view.m_nSpecBPos, view.m_nShinePos };
    for (int nPos : positions)
        QCOMPARE(nPos, 0);
    QCOMPARE(QString::fromUtf8(static_cast<const char *>(view.m_strAmbName)),
             QStringLiteral("amb"));
    QCOMPARE(QString::fromUtf8(static_cast<const char *>(view.m_strDiffName)),
             QStringLiteral("diff"));
    QCOMPARE(QString::fromUtf8(static_cast<const char *>(view.m_strSpecName)),
             QStringLiteral("spec"));
    QCOMPARE(QString::fromUtf8(static_cast<const char *>(view.m_strShineName)),
             QStringLiteral("shine"));
    // The view owns no preview and has saved no context yet, and it has no widget because Create
    // was not called.
    QVERIFY(!view.m_pPreview);
    QVERIFY(!view.m_hSavedRC);
    QVERIFY(!view.m_hSavedDC);
    QVERIFY(!AfxWidget(&view));
}

// Each row pairs a slider with its edit box. The position is the value scaled to the slider and
// cut to a whole number, while the box keeps the full value.
void StartupTest::slidersAndBoxesShowEmerald_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    QTest::newRow("ambient red") << IDC_AMB_R_BAR << IDC_AMB_R << 100 << 2 << "0.0215";
    QTest::newRow("ambient green") << IDC_AMB_G_BAR << IDC_AMB_G << 100 << 17 << "0.1745";
    QTest::newRow("ambient blue") << IDC_AMB_B_BAR << IDC_AMB_B << 100 << 2 << "0.0215";
    // 0.07568 times 100 is 7.568 and the slider stands at 7. Rounding to the nearest would give 8,
    // so this row tells the two apart.
    QTest::newRow("diffuse red") << IDC_DIFF_R_BAR << IDC_DIFF_R << 100 << 7 << "0.07568";
    QTest::newRow("diffuse green") << IDC_DIFF_G_BAR << IDC_DIFF_G << 100 << 61 << "0.61424";
    QTest::newRow("diffuse blue") << IDC_DIFF_B_BAR << IDC_DIFF_B << 100 << 7 << "0.07568";
    QTest::newRow("specular red") << IDC_SPEC_R_BAR << IDC_SPEC_R << 100 << 63 << "0.633";
    QTest::newRow("specular green") << IDC_SPEC_G_BAR << IDC_SPEC_G << 100 << 72 << "0.727811";
    QTest::newRow("specular blue") << IDC_SPEC_B_BAR << IDC_SPEC_B << 100 << 63 << "0.633";
    // Shininess is not multiplied by 100: 76.8 is cut to 76 on a slider that runs to 128.
    QTest::newRow("shininess") << IDC_SHINE_BAR << IDC_SHINE << 128 << 76 << "76.8";
}

void StartupTest::slidersAndBoxesShowEmerald()
{
    QFETCH(int, bar);
    QFETCH(int, box);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(QString, text);

    FormFixture fixture;
    CWnd *pBar = fixture.view()->GetDlgItem(bar);
    QVERIFY(pBar);
    // Starting from -1 makes the check for a minimum of 0 fail if GetScrollRange leaves the
    // variables untouched.
    int nMin = -1;
    int nMax = -1;
    pBar->GetScrollRange(SB_CTL, &nMin, &nMax);
    QCOMPARE(nMin, 0);
    QCOMPARE(nMax, maximum);
    // The position is read through the CWnd and then from the Qt scroll bar, so the two views of
    // one control cannot drift apart unnoticed.
    QCOMPARE(pBar->GetScrollPos(SB_CTL), position);
    QCOMPARE(fixture.bar(bar)->value(), position);
    QCOMPARE(fixture.edit(box)->text(), text);
}

void StartupTest::positionMembersHoldEmerald()
{
    FormFixture fixture;
    const CVeltoView *pView = fixture.view();

    const int positions[]
        = { pView->m_nAmbRPos,  pView->m_nAmbGPos,  pView->m_nAmbBPos,  pView->m_nDiffRPos,
            pView->m_nDiffGPos, pView->m_nDiffBPos, pView->m_nSpecRPos, pView->m_nSpecGPos,
            pView->m_nSpecBPos, pView->m_nShinePos };
    // The order is ambient, diffuse and specular, each as red, green, blue, then shininess: the
    // position column of the table above. Comparing whole lists lets a failure name the first
    // index that differs.
    QCOMPARE(QList<int>(std::begin(positions), std::end(positions)),
             (QList<int>{ 2, 17, 2, 7, 61, 7, 63, 72, 63, 76 }));
}

void StartupTest::codeBoxHoldsEmeraldText()
{
    FormFixture fixture;

    const QString strCode = fixture.codeText();
    QCOMPARE(strCode, QString::fromLatin1(kEmeraldCode));
    // As the text has just been found equal to kEmeraldCode, the length and the number of CR LF
    // pairs also pin the constant itself. A line ending changed to a bare LF would lower the
    // count.
    QCOMPARE(strCode.size(), 395);
    QCOMPARE(strCode.count(QStringLiteral("\r\n")), 8);
}

void StartupTest::placeholderStaysHidden()
{
    FormFixture fixture;
    CWnd *pPlaceholder = fixture.view()->GetDlgItem(IDC_PREVIEW_PLACE);
    QVERIFY(pPlaceholder);
    // The frame has to be visible first: inside a hidden window the placeholder would count as not
    // visible whatever its own state. isHidden() below then asks about the placeholder's own flag.
    QVERIFY(AfxWidget(fixture.frame())->isVisible());
    QVERIFY(!pPlaceholder->IsWindowVisible());
    QVERIFY(fixture.widget(IDC_PREVIEW_PLACE)->isHidden());
}

void StartupTest::mainWindowSize()
{
    FormFixture fixture;
    QWidget *pWindow = AfxWidget(fixture.frame());
    QVERIFY(pWindow->isWindow());
    // frameGeometry() includes the title bar and borders, so 680 by 520 is the outer size of the
    // window, not its client area.
    QCOMPARE(pWindow->frameGeometry().size(), QSize(680, 520));
}

// The static controls share the id IDC_STATIC, so GetDlgItem cannot tell them apart. The test
// walks the form's direct children instead and collects their kind and text.
void StartupTest::staticTextsComeFromTheTemplate()
{
    FormFixture fixture;
    QStringList texts;
    const auto children
        = AfxClientWidget(fixture.view())->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *pChild : children) {
        CWnd *pWnd = CWnd::FromHandle(AfxHandleOf(pChild));
        if (!pWnd || pWnd->GetDlgCtrlID() != IDC_STATIC)
            continue;
        CString strText;
        pWnd->GetWindowText(strText);
        // The kind goes into the compared string, so a caption on the wrong sort of widget fails
        // even when its text is right.
        const QString strKind = qobject_cast<QGroupBox *>(pChild) ? QStringLiteral("group")
            : qobject_cast<QLabel *>(pChild)                      ? QStringLiteral("label")
                                                                  : QStringLiteral("other");
        texts << strKind + QStringLiteral(": ")
                + QString::fromUtf8(static_cast<const char *>(strText));
    }
    // Both lists are sorted because the order of the children is not under test. Duplicates stay
    // in, so a control created twice still fails.
    texts.sort();

    QStringList expected = {
        QStringLiteral("group: Ambient (RGB)"),
        QStringLiteral("group: Diffuse (RGB)"),
        QStringLiteral("group: Specular (RGB)"),
        QStringLiteral("group: Shininess"),
        QStringLiteral("label: Copy this to your application (right click for edit-menu)"),
        QStringLiteral("label: Right-click above to change testimage"),
        QStringLiteral("label: ambient: 0.5 , 0.5 , 0.5 , 1.0\n"
                       "diffuse:   1.0 , 1.0 , 1.0 , 1.0  ( OpenGL default)\n"
                       "specular:1.0 , 1.0 , 1.0 , 1.0  ( OpenGL default)\n"),
        QStringLiteral("group: Light specification is: "),
    };
    expected.sort();
    QCOMPARE(texts, expected);
}

void StartupTest::tabVisitsOnlyTheEditBoxesInTemplateOrder()
{
    FormFixture fixture;
    QWidget *pWindow = AfxWidget(fixture.frame());
    // Qt reports no focus widget while none of the application's windows is active, and the key
    // clicks below need one to go to.
    QVERIFY(QTest::qWaitForWindowActive(pWindow));
    QLineEdit *pFirst = fixture.edit(IDC_AMB_R);
    pFirst->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), pFirst);

    // Eleven presses go once round the chain and back to the first box.
    const QList<int> expected
        = { IDC_AMB_G,  IDC_AMB_B,  IDC_DIFF_R, IDC_DIFF_G, IDC_DIFF_B, IDC_SPEC_R,
            IDC_SPEC_G, IDC_SPEC_B, IDC_SHINE,  IDC_CODE,   IDC_AMB_R };
    QList<int> visited;
    for (int i = 0; i < expected.size(); ++i) {
        // Each key goes to whichever widget holds the focus now, so the loop follows the real
        // chain. A slider that accepted Tab focus would appear in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << idOf(QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);

    // Shift+Tab walks the same chain backwards.
    QList<int> visitedBack;
    // The forward walk ended on IDC_AMB_R, so the first step back wraps round to IDC_CODE and the
    // second reaches IDC_SHINE.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visitedBack << idOf(QApplication::focusWidget());
    }
    QCOMPARE(visitedBack, (QList<int>{ IDC_CODE, IDC_SHINE }));
}

// Compares pixel geometry with template units converted through the form's own font, so the test
// does not depend on which font is installed. With an average width of 7 and a height of 16, the
// units are 1.75 and 2 pixels, and the form of 427 by 278 units should be about 747 by 556 pixels.
void StartupTest::layoutFollowsDialogUnits()
{
    FormFixture fixture;
    QWidget *pForm = AfxClientWidget(fixture.view());
    const QFontMetrics metrics(pForm->font());
    // The classic rule: a horizontal unit is a quarter of the average character width, a
    // vertical unit an eighth of the character height.
    const double dUnitX = metrics.averageCharWidth() / 4.0;
    const double dUnitY = metrics.height() / 8.0;
    // One pixel of slack covers rounding in either direction: an expected 747.25 accepts 747 and
    // 748, but not 749.
    const auto near = [](int nPixels, double dExpected) {
        return qAbs(nPixels - dExpected) <= 1.0;
    };

    QVERIFY2(near(pForm->width(), 427 * dUnitX), qPrintable(QString::number(pForm->width())));
    QVERIFY2(near(pForm->height(), 278 * dUnitY), qPrintable(QString::number(pForm->height())));

    const QRect redBar = rectOf(fixture, IDC_AMB_R_BAR);
    QVERIFY2(near(redBar.x(), 211 * dUnitX), qPrintable(QString::number(redBar.x())));
    QVERIFY2(near(redBar.y(), 16 * dUnitY), qPrintable(QString::number(redBar.y())));
    QVERIFY2(near(redBar.width(), 150 * dUnitX), qPrintable(QString::number(redBar.width())));
    QVERIFY2(near(redBar.height(), 11 * dUnitY), qPrintable(QString::number(redBar.height())));

    const QRect redBox = rectOf(fixture, IDC_AMB_R);
    // QRect::right() is the last column inside the rectangle, so a greater left edge means the box
    // and the slider do not overlap.
    QVERIFY(redBox.left() > redBar.right());
    QVERIFY2(near(redBox.x() - redBar.x(), (371 - 211) * dUnitX),
             qPrintable(QString::number(redBox.x() - redBar.x())));
    QVERIFY2(near(redBox.width(), 42 * dUnitX), qPrintable(QString::number(redBox.width())));

    const QRect placeholder = rectOf(fixture, IDC_PREVIEW_PLACE);
    QVERIFY2(near(placeholder.width(), 191 * dUnitX),
             qPrintable(QString::number(placeholder.width())));
    QVERIFY2(near(placeholder.height(), 180 * dUnitY),
             qPrintable(QString::number(placeholder.height())));
    const QRect code = rectOf(fixture, IDC_CODE);
    QVERIFY2(near(code.y(), 201 * dUnitY), qPrintable(QString::number(code.y())));
    QVERIFY2(near(code.height(), 58 * dUnitY), qPrintable(QString::number(code.height())));

    // The ids do not follow the rows: on the form red is on top, then green, then blue.
    const QList<QList<int>> rows = {
        { IDC_AMB_R_BAR, IDC_AMB_G_BAR, IDC_AMB_B_BAR },
        { IDC_DIFF_R_BAR, IDC_DIFF_G_BAR, IDC_DIFF_B_BAR },
        { IDC_SPEC_R_BAR, IDC_SPEC_G_BAR, IDC_SPEC_B_BAR },
        { IDC_AMB_R, IDC_AMB_G, IDC_AMB_B },
        { IDC_DIFF_R, IDC_DIFF_G, IDC_DIFF_B },
        { IDC_SPEC_R, IDC_SPEC_G, IDC_SPEC_B },
    };
    // Within each list the three controls must stand strictly one below the other. The message
    // carries the id of the upper control of the failing pair.
    for (const QList<int> &ids : rows) {
        QVERIFY2(rectOf(fixture, ids[0]).y() < rectOf(fixture, ids[1]).y(),
                 qPrintable(QString::number(ids[0])));
        QVERIFY2(rectOf(fixture, ids[1]).y() < rectOf(fixture, ids[2]).y(),
                 qPrintable(QString::number(ids[1])));
    }
    // Each box sits on the row of its own slider.
    for (const auto &pair : { std::pair{ IDC_AMB_G_BAR, IDC_AMB_G },
                              { IDC_DIFF_B_BAR, IDC_DIFF_B },
                              { IDC_SPEC_G_BAR, IDC_SPEC_G },
                              { IDC_SHINE_BAR, IDC_SHINE } }) {
        const QRect bar = rectOf(fixture, pair.first);
        const QRect box = rectOf(fixture, pair.second);
        // The tops need not be equal, since box and slider may differ in height. It is enough that
        // the slider's vertical centre falls inside the box.
        QVERIFY2(box.top() <= bar.center().y() && bar.center().y() <= box.bottom(),
                 qPrintable(QString::number(pair.second)));
    }
}

void StartupTest::previewCoversThePlaceholder()
{
    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    CPreviewWnd *pPreview = pView->m_pPreview;
    QVERIFY(pPreview);

    CRect place;
    pView->GetDlgItem(IDC_PREVIEW_PLACE)->GetWindowRect(&place);
    // GetWindowRect answers in screen coordinates, so both rectangles are brought into the view's
    // client coordinates before they are compared.
    pView->ScreenToClient(&place);
    CRect preview;
    pPreview->GetWindowRect(&preview);
    pView->ScreenToClient(&preview);
    // A CRect's right and bottom lie just outside, while QRect takes its second point as inside.
    // Both sides are built the same way, so the extra pixel cancels out in the comparison.
    QCOMPARE(QRect(QPoint(preview.left, preview.top), QPoint(preview.right, preview.bottom)),
             QRect(QPoint(place.left, place.top), QPoint(place.right, place.bottom)));
    QCOMPARE(AfxWidget(pPreview)->geometry(), fixture.widget(IDC_PREVIEW_PLACE)->geometry());
    QVERIFY(pPreview->IsWindowVisible());
    QVERIFY(fixture.widget(IDC_PREVIEW_PLACE)->isHidden());
    // Above the form's other controls.
    const auto children
        = AfxClientWidget(pView)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Qt keeps siblings in stacking order, with the topmost last in the list of children.
    QCOMPARE(children.last(), AfxWidget(pPreview));
}

void StartupTest::previewStartsSetUp()
{
    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    CPreviewWnd *pPreview = pView->m_pPreview;
    QVERIFY(pPreview->m_hRC);
    QVERIFY(pPreview->m_pDC);
    // The window's cached handle, its device context object and the current OpenGL state must all
    // agree, or drawing would go to a different target.
    QCOMPARE(pPreview->m_hDC, pPreview->m_pDC->m_hDC);
    QCOMPARE(wglGetCurrentContext(), pPreview->m_hRC);
    QCOMPARE(wglGetCurrentDC(), pPreview->m_hDC);
    QCOMPARE(pPreview->m_pParent, static_cast<CWnd *>(pView));
    QCOMPARE(pPreview->GetDlgCtrlID(), 17);
    // Win32 asks for both clip styles on a window that OpenGL draws into.
    QVERIFY(pPreview->GetStyle() & WS_CLIPCHILDREN);
    QVERIFY(pPreview->GetStyle() & WS_CLIPSIBLINGS);
    // At program start no context was current, so none is saved to give back.
    QVERIFY(!pView->m_hSavedRC);
    QVERIFY(!pView->m_hSavedDC);
    // The chosen format, written back over the request.
    QVERIFY(g_pfd.dwFlags & PFD_DOUBLEBUFFER);
    QVERIFY(!(g_pfd.dwFlags & PFD_NEED_PALETTE));
    // A lower bound, because a driver may choose a deeper buffer than requested.
    QVERIFY(g_pfd.cDepthBits >= 24);
    QCOMPARE(int(g_pfd.cColorBits), 24);
    // A background erase does nothing and says it is done.
    QCOMPARE(pPreview->SendMessage(WM_ERASEBKGND), LRESULT(TRUE));
}

// Runs the initial update again on a form whose values have changed. It must restore the Emerald
// values and reuse the existing preview instead of adding another.
void StartupTest::secondInitialUpdateKeepsOnePreview()
{
    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    CPreviewWnd *pFirst = pView->m_pPreview;
    QVERIFY(WaitForPreviewExposed(pFirst));
    const QRgb emerald = centreOf(pFirst);

    // The slider's handle in lParam tells the view which bar moved, and SB_RIGHT sends it to its
    // maximum. The changed pixel checked next proves that the later return to the first colour is
    // the work of OnInitialUpdate.
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0),
                       reinterpret_cast<LPARAM>(pView->GetDlgItem(IDC_DIFF_R_BAR)->m_hWnd));
    QVERIFY(centreOf(pFirst) != emerald);

    pView->OnInitialUpdate();
    QCOMPARE(pView->m_pPreview, pFirst);
    QCOMPARE(previewWindowCount(fixture), 1);
    // The preview's own context is current during the second update. If it were saved now, the
    // view would hold it as a foreign context to give back.
    QVERIFY(!pView->m_hSavedRC);
    QCOMPARE(wglGetCurrentContext(), pFirst->m_hRC);
    QCOMPARE(fixture.edit(IDC_DIFF_R)->text(), QStringLiteral("0.07568"));
    QCOMPARE(centreOf(pFirst), emerald);
    QCOMPARE(AfxWidget(pFirst)->geometry(), fixture.widget(IDC_PREVIEW_PLACE)->geometry());
}

// A second frame and view are created and destroyed without OnInitialUpdate being called here,
// while the first form stays open.
void StartupTest::viewDestroyedBeforeItsInitialUpdate()
{
    FormFixture fixture;
    const HGLRC hCurrent = wglGetCurrentContext();
    // Without this check, two null handles would compare equal at the end and the test would prove
    // nothing.
    QVERIFY(hCurrent);

    auto *pFrame = new CMainFrame;
    QVERIFY(pFrame->Create("second"));
    auto *pView = new CVeltoView;
    QVERIFY(pView->Create(pFrame));
    pFrame->SetActiveView(pView);
    pFrame->DestroyWindow();

    // The other form's context is still the current one: nothing was given back.
    QCOMPARE(wglGetCurrentContext(), hCurrent);
    QCOMPARE(previewWindowCount(fixture), 1);
}

void StartupTest::destroyingThePreviewWindow()
{
    FormFixture fixture;
    CPreviewWnd *pPreview = fixture.view()->m_pPreview;
    const HGLRC hRC = pPreview->m_hRC;
    // Only the window goes here. The CPreviewWnd object must stay alive, as the checks below and
    // the view's pointer still use it.
    QVERIFY(pPreview->DestroyWindow());
    QVERIFY(!pPreview->m_hWnd);
    QVERIFY(!pPreview->m_pDC);
    QVERIFY(!pPreview->m_hDC);
    // The context outlives the window until the object goes.
    QCOMPARE(pPreview->m_hRC, hRC);
    QVERIFY(!wglGetCurrentContext());
    // Messages to an object without a window draw nothing and break nothing.
    QVERIFY(!pPreview->DestroyWindow());
    // The view still points to the preview, so Refresh reaches an object that no longer has a
    // window.
    fixture.view()->Refresh();
    pPreview->SendMessage(WM_PAINT);
    pPreview->SendMessage(WM_TIMER, CPreviewWnd::kSpinTimer);
}

void StartupTest::closingTheFormReleasesTheContext()
{
    {
        // The inner scope ends the fixture's life before the context is looked at. The check
        // inside it makes sure there was a context to release.
        FormFixture fixture;
        QVERIFY(wglGetCurrentContext());
    }
    QVERIFY(!wglGetCurrentContext());
    QVERIFY(!wglGetCurrentDC());
}

// Another form stays open throughout, so its current context shows whether the failed preview
// disturbs anything, both while it exists and after its destructor has run at the end of the inner
// scope.
void StartupTest::previewWithoutAParentHasNoWindow()
{
    FormFixture fixture;
    const HGLRC hCurrent = wglGetCurrentContext();
    {
        // A child window needs a parent: creation fails, and everything after it holds back.
        CPreviewWnd preview(nullptr);
        QVERIFY(!preview.m_hWnd);
        QVERIFY(!preview.m_pDC);
        QVERIFY(!preview.m_hDC);
        QVERIFY(!preview.m_hRC);
        QCOMPARE(wglGetCurrentContext(), hCurrent);
        QVERIFY(!preview.SetWindowPos(&CWnd::wndTop, 0, 0, 10, 10, 0));
        QVERIFY(!preview.RedrawWindow());
        preview.SendMessage(WM_PAINT);
        preview.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
        // A press, a move of 45 pixels to the right and a release form a complete drag. With no
        // window it must not leave the spin timer running.
        preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        preview.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 5));
        preview.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
        QVERIFY(!AfxTimerRunning(&preview, CPreviewWnd::kSpinTimer));
    }
    QCOMPARE(wglGetCurrentContext(), hCurrent);
}

VELTO_TEST_MAIN(StartupTest)

#include "tst_startup.moc"
