/*
 * Drives the preview's display menu and checks three things together: the frame's stored settings,
 * the check marks the menu shows, and the pixels the preview paints. One group of tests opens the
 * real popup through openDisplayMenu() and reads the returned snapshot; the other sends WM_COMMAND
 * straight to the frame, leaving the menu out, and compares preview images taken before and after.
 * Each test builds its own FormFixture, so a row starts from the default settings whatever ran
 * earlier. Tests that read pixels must first wait until the preview is exposed.
 */
#include "platform/window/ChildWindow.h"
#include "platform/window/Menu.h"
#include "platform/window/QtHandle.h"
#include "preview/DisplaySettings.h"
#include "tests/support/FormFixture.h"
#include "preview/PreviewWnd.h"
#include "tests/support/MenuNumbers.h"
#include "tests/support/PopupMenu.h"
#include "tests/support/PreviewFrame.h"
#include "tests/support/TestMain.h"

#include <QEvent>
#include <QSet>
#include <QWindow>
#include <QTest>

namespace {

// The three display choices as one value, so that a data row can state them together and one
// comparison covers them. From the rows below, nShape is 0 for Sphere, 1 for Box and 2 for
// Surface, and nBackground is 0 for black, 1 for gray and 2 for white.
struct Settings
{
    int nShape;
    int bSmooth;
    int nBackground;
    // QCOMPARE needs this to compare two Settings; a new member must be added here too, or a
    // difference in it would go unnoticed.
    bool operator==(const Settings &other) const
    {
        return nShape == other.nShape && bSmooth == other.bSmooth
            && nBackground == other.nBackground;
    }
};

// The braces fill Settings by position, so the order here must follow the order of its members.
Settings settingsOf(const CMainFrame *pFrame)
{
    return { pFrame->m_nShape, pFrame->m_bSmooth, pFrame->m_nBackground };
}

// Kept in menu order, because comparing two QStringLists also compares the order of their entries.
// It serves as the expected list of enabled items as well: no choice may gray out another.
const QStringList kDisplayItems
    = { "Smooth", "Flat", "Box", "Sphere", "Surface", "Black Backg", "Gray Backg", "White Backg" };

// Opens the display menu at a point of the frame, as the preview opens it, and answers it.
PopupSnapshot openDisplayMenu(CMainFrame *pFrame, const QString &strChoose = QString())
{
    // The menu is loaded afresh at each call, so the marks in a snapshot come from the frame's
    // present state and not from an earlier opening. It must live until answerPopup() returns,
    // since the popup is a part of it.
    CMenu menu;
    menu.Attach(LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(kDisplayMenu), RT_MENU),
                          MAKEINTRESOURCE(kDisplayMenu)));
    CMenu *pPopup = menu.GetSubMenu(0);
    // TrackPopupMenu() takes screen coordinates, hence the mapping from the frame's own.
    const QPoint where = AfxWidget(pFrame)->mapToGlobal(QPoint(50, 50));
    return answerPopup(
        [&]() { pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, where.x(), where.y(), pFrame); },
        strChoose);
}

} // namespace

// Lets Settings travel through a test data column and QFETCH. The macro has to stand outside the
// unnamed namespace and ahead of the first use in addColumn().
Q_DECLARE_METATYPE(Settings)

class TestDisplayMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsSmoothSphereOnGray();
    // QtTest pairs a function with its _data() twin by name and runs it once for each row, so the
    // two must be renamed together.
    void choosingAnItem_data();
    void choosingAnItem();
    void repaintsOnlyWhatChanged_data();
    void repaintsOnlyWhatChanged();
    void flatIsDrawnFlatBeforeTheHandlerReturns();
    void rightClickOpensTheMenuAtTheClickPoint();
};

void TestDisplayMenu::initTestCase()
{
    // A blinking cursor would repaint the form on its own.
    QApplication::setCursorFlashTime(0);
}

// Checks the defaults twice, in the frame's fields and in the menu's marks, so that a mark that
// disagrees with its field is caught.
void TestDisplayMenu::startsSmoothSphereOnGray()
{
    FormFixture fixture;
    QCOMPARE(settingsOf(fixture.frame()), (Settings{ 0, 1, 1 }));

    const PopupSnapshot snapshot = openDisplayMenu(fixture.frame());
    QVERIFY(snapshot.bShown);
    QCOMPARE(snapshot.items, kDisplayItems);
    QCOMPARE(snapshot.checked, (QStringList{ "Smooth", "Sphere", "Gray Backg" }));
    QCOMPARE(snapshot.enabled, kDisplayItems);
}

// A row lists the items chosen in turn, then the fields and marks expected at the end. The marks
// name one item of each group: shading, shape, background.
void TestDisplayMenu::choosingAnItem_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("checked");

    QTest::newRow("Sphere at start") << QStringList{ "Sphere" } << Settings{ 0, 1, 1 }
                                     << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Smooth at start") << QStringList{ "Smooth" } << Settings{ 0, 1, 1 }
                                     << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Gray Backg at start") << QStringList{ "Gray Backg" } << Settings{ 0, 1, 1 }
                                         << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Flat") << QStringList{ "Flat" } << Settings{ 0, 0, 1 }
                          << QStringList{ "Flat", "Sphere", "Gray Backg" };
    QTest::newRow("Flat twice: the second stores nothing")
        << QStringList{ "Flat", "Flat" } << Settings{ 0, 0, 1 }
        << QStringList{ "Flat", "Sphere", "Gray Backg" };
    QTest::newRow("Flat, then Smooth") << QStringList{ "Flat", "Smooth" } << Settings{ 0, 1, 1 }
                                       << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Box") << QStringList{ "Box" } << Settings{ 1, 1, 1 }
                         << QStringList{ "Smooth", "Box", "Gray Backg" };
    QTest::newRow("Surface") << QStringList{ "Surface" } << Settings{ 2, 1, 1 }
                             << QStringList{ "Smooth", "Surface", "Gray Backg" };
    QTest::newRow("Surface, then Sphere")
        << QStringList{ "Surface", "Sphere" } << Settings{ 0, 1, 1 }
        << QStringList{ "Smooth", "Sphere", "Gray Backg" };
    QTest::newRow("Black Backg") << QStringList{ "Black Backg" } << Settings{ 0, 1, 0 }
                                 << QStringList{ "Smooth", "Sphere", "Black Backg" };
    QTest::newRow("White Backg") << QStringList{ "White Backg" } << Settings{ 0, 1, 2 }
                                 << QStringList{ "Smooth", "Sphere", "White Backg" };
    // Traced from the start { 0, 1, 1 }: White Backg gives { 0, 1, 2 }, Box { 1, 1, 2 } and Flat {
    // 1, 0, 2 }, so no group disturbs another.
    QTest::newRow("one of each group")
        << QStringList{ "White Backg", "Box", "Flat" } << Settings{ 1, 0, 2 }
        << QStringList{ "Flat", "Box", "White Backg" };
}

void TestDisplayMenu::choosingAnItem()
{
    QFETCH(QStringList, choices);
    QFETCH(Settings, settings);
    QFETCH(QStringList, checked);

    FormFixture fixture;
    // The menu is opened once per choice, as an answer ends the popup. The marks are read from a
    // further opening afterwards.
    for (const QString &strChoice : choices)
        QVERIFY(openDisplayMenu(fixture.frame(), strChoice).bChosen);
    QCOMPARE(settingsOf(fixture.frame()), settings);

    const PopupSnapshot snapshot = openDisplayMenu(fixture.frame());
    QCOMPARE(snapshot.checked, checked);
    QCOMPARE(snapshot.enabled, kDisplayItems);
}

// The commands in "before" bring the frame to a state; "repainted" tells whether "command" then
// has to paint. Choosing what is already set must not.
void TestDisplayMenu::repaintsOnlyWhatChanged_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("repainted");

    QTest::newRow("Sphere at start") << QList<int>{} << ID_SPHERE << false;
    QTest::newRow("Smooth at start") << QList<int>{} << ID_SMOOTH << false;
    QTest::newRow("Gray Backg at start") << QList<int>{} << ID_GRAY_BACKG << false;
    QTest::newRow("Flat") << QList<int>{} << ID_FLAT << true;
    QTest::newRow("Flat again") << QList<int>{ ID_FLAT } << ID_FLAT << false;
    QTest::newRow("Smooth after Flat") << QList<int>{ ID_FLAT } << ID_SMOOTH << true;
    QTest::newRow("Box") << QList<int>{} << ID_BOX << true;
    QTest::newRow("Box again") << QList<int>{ ID_BOX } << ID_BOX << false;
    QTest::newRow("Surface") << QList<int>{} << ID_SURFACE << true;
    QTest::newRow("Black Backg") << QList<int>{} << ID_BLACK_BACKG << true;
    QTest::newRow("White Backg") << QList<int>{} << ID_WHITE_BACKG << true;
    QTest::newRow("White Backg again") << QList<int>{ ID_WHITE_BACKG } << ID_WHITE_BACKG << false;
}

// A repaint shows what the preview reads at that moment. Changed behind the frame's back, the
// material (or, for the shape and shading commands, the background) shows only when the
// command repaints, and it must have shown by the time the handler returns.
void TestDisplayMenu::repaintsOnlyWhatChanged()
{
    QFETCH(QList<int>, before);
    QFETCH(int, command);
    QFETCH(bool, repainted);

    FormFixture fixture;
    CMainFrame *pFrame = fixture.frame();
    CVeltoView *pView = fixture.view();
    QVERIFY(WaitForPreviewExposed(pView->m_pPreview));
    // SendMessage() returns after the handler has run, so these settings are in place before the
    // fields are altered below.
    for (int nBefore : before)
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nBefore), 0), 0);

    // The altered value must not be the one the command itself sets. A background command is
    // therefore watched through the material, and the others through the background.
    const bool bBackgroundCommand
        = command == ID_BLACK_BACKG || command == ID_GRAY_BACKG || command == ID_WHITE_BACKG;
    QPoint probe;
    if (bBackgroundCommand) {
        for (float *pValue : { &pView->m_fAmbR, &pView->m_fAmbG, &pView->m_fAmbB, &pView->m_fDiffR,
                               &pView->m_fDiffG, &pView->m_fDiffB })
            *pValue = 1.0f;
        probe = QPoint(-1, -1); // the centre, once the size is known
    } else {
        // Picks a value that differs from the present one: gray, 1, becomes 2, and 2 would become
        // 0. The corner pixel is watched because it shows background, not the shape.
        pFrame->m_nBackground = pFrame->m_nBackground == 2 ? 0 : 2;
        probe = QPoint(0, 0);
    }
    // Taken after the fields were altered but before the command, so it still holds the old
    // picture.
    const QImage shown = PreviewFrame(pView->m_pPreview);
    QVERIFY(!shown.isNull());
    // A negative x marks the centre as still to be worked out.
    if (probe.x() < 0)
        probe = shown.rect().center();

    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    // Read before any event is processed: a repaint comes within the handler or not at all.
    QCOMPARE(PreviewFrame(pView->m_pPreview).pixel(probe) != shown.pixel(probe), repainted);
}

void TestDisplayMenu::flatIsDrawnFlatBeforeTheHandlerReturns()
{
    FormFixture fixture;
    CPreviewWnd *pPreview = fixture.view()->m_pPreview;
    QVERIFY(WaitForPreviewExposed(pPreview));
    const QImage smooth = PreviewFrame(pPreview);
    fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FLAT, 0), 0);
    const QImage flat = PreviewFrame(pPreview);

    // Smooth shading changes from pixel to pixel along a row of the sphere; flat shading
    // gives runs of one colour, one a facet.
    const auto colours = [](const QImage &image) {
        QSet<QRgb> set;
        const int y = image.height() / 2;
        for (int x = image.width() / 3; x < image.width() * 2 / 3; ++x)
            set.insert(image.pixel(x, y));
        return set.size();
    };
    // Flat must show fewer than half the colours of smooth: against 40 smooth, 19 flat pass and 20
    // fail.
    QVERIFY2(
        colours(flat) * 2 < colours(smooth),
        qPrintable(
            QStringLiteral("%1 colours flat, %2 smooth").arg(colours(flat)).arg(colours(smooth))));
}

// Clicks the preview itself, so the preview's own mouse handling opens the menu. The menu must
// come up exactly under the pointer, and the click must leave a running spin as it was.
void TestDisplayMenu::rightClickOpensTheMenuAtTheClickPoint()
{
    FormFixture fixture;
    CPreviewWnd *pPreview = fixture.view()->m_pPreview;
    QVERIFY(WaitForPreviewExposed(pPreview));
    // A spin running, so that the click's effect on it shows.
    pPreview->m_fSpinX = 1.5f;
    pPreview->m_fSpinY = 2.5f;
    pPreview->m_fAngleX = 10.0f;
    pPreview->m_fAngleY = 20.0f;
    pPreview->m_bMoved = TRUE;
    pPreview->SetTimer(CPreviewWnd::kSpinTimer, CPreviewWnd::kSpinInterval, nullptr);
    // Read before events are processed again, as the starting point for the growth checked at the
    // end. Both spins are positive, so a later angle is a larger one.
    const float fAngleX = pPreview->m_fAngleX;
    const float fAngleY = pPreview->m_fAngleY;

    QWidget *pWindow = AfxChildWindow::FromWnd(pPreview);
    QVERIFY(pWindow);
    // Away from the screen's corner, and not on its diagonal: a menu placed with the preview's
    // left for its top, or the other way round, lands elsewhere.
    QWidget *pFrameWindow = AfxWidget(fixture.frame());
    pFrameWindow->move(pFrameWindow->pos() + QPoint(150, 60));
    // A window system may carry out a move later, so the position is polled before the corner is
    // read.
    QTRY_VERIFY(pWindow->mapToGlobal(QPoint(0, 0)).x() > 150);
    const QPoint corner = pWindow->mapToGlobal(QPoint(0, 0));
    // With the corner at (200, 100) the menu belongs at (237, 141), while swapped coordinates
    // would put it at (137, 241). A corner near the diagonal would hide such a swap.
    QVERIFY(qAbs(corner.x() - corner.y()) > 50);
    const QPoint click(37, 41);
    // The click goes inside the callback because the menu opens in answer to it, and answerPopup()
    // has to be ready for that.
    const PopupSnapshot snapshot = answerPopup(
        [&]() { QTest::mouseClick(pWindow, Qt::RightButton, Qt::NoModifier, click); });
    QVERIFY(snapshot.bShown);
    QCOMPARE(snapshot.topLeft, pWindow->mapToGlobal(click));
    QCOMPARE(snapshot.checked, (QStringList{ "Smooth", "Sphere", "Gray Backg" }));
    QCOMPARE(pPreview->m_fSpinX, 1.5f);
    QCOMPARE(pPreview->m_fSpinY, 2.5f);
    QCOMPARE(pPreview->m_bMoved, TRUE);
    // The timer still runs: the angles keep growing by the spins.
    QTRY_VERIFY(pPreview->m_fAngleY > fAngleY);
    QVERIFY(pPreview->m_fAngleX > fAngleX);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
VELTO_TEST_MAIN(TestDisplayMenu)

#include "tst_displaymenu.moc"
