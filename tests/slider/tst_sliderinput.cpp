/*
 * Drives scroll bars with simulated mouse, wheel and context-menu input and checks what comes out
 * at the other end. The first three tests use a ScrollRecorder, which shows the codes a bar sends
 * and whether the thumb moves without its owner's help. The next two use the real form and follow
 * one input through to the view's members, the bar, the edit box and the code text. The last one
 * paints form bars into images and looks for gaps. A new recorder or form is made for each row of
 * test data, so rows do not depend on each other.
 */
#include "ScrollBarInput.h"
#include "ScrollRecorder.h"
#include "SliderComponents.h"

#include "res/resource.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// Puts one slider of a started-up form at nPos with the value that position stands for.
void placeSlider(CVeltoView *pView, const SliderComponent &component, int nPos)
{
    // Position 50 of a colour slider goes with 0.5, position 120 of the shininess slider with 120.
    pView->*component.pPos = nPos;
    // Near enough to what the position stands for: the action under test replaces it.
    pView->*component.pValue = static_cast<float>(nPos) / (component.bShininess ? 1.0f : 100.0f);
    // UpdateData(FALSE) copies the members to the controls, so it has to follow both assignments;
    // without it the bar would still stand at its old position when the input arrives.
    pView->UpdateData(FALSE);
}

} // namespace

// Qt Test runs each slot ending in _data first and then the slot of the same name once for each
// row, so a pair has to be renamed together. The column names must also match the QFETCH names.
class SliderInputTest : public QObject
{
    Q_OBJECT

private slots:
    void userActionSendsClassicCodes_data();
    void userActionSendsClassicCodes();
    void contextMenuSendsClassicCodes_data();
    void contextMenuSendsClassicCodes();
    void thumbDragSendsTrackThenPositionThenEnd_data();
    void thumbDragSendsTrackThenPositionThenEnd();
    void formSliderFollowsClicks_data();
    void formSliderFollowsClicks();
    void formFollowsThumbWhileDragging_data();
    void formFollowsThumbWhileDragging();
    void opaqueBarCoversItsWholeRect_data();
    void opaqueBarCoversItsWholeRect();
};

// The bar starts at 50. A line step is 1 and a page step is 10, so an owner that moves the thumb
// ends at 51 or 49, or at 60 or 40. An owner that leaves the thumb gets the same codes, but the
// value stays 50: the bar must not move by itself.
void SliderInputTest::userActionSendsClassicCodes_data()
{
    QTest::addColumn<ScrollAction>("action");
    QTest::addColumn<bool>("ownerMovesThumb");
    QTest::addColumn<QList<uint>>("expectedCodes");
    QTest::addColumn<int>("expectedValue");

    QTest::newRow("right arrow, owner leaves the thumb")
        << ScrollAction::RightArrow << false << QList<uint>{ SB_LINERIGHT, SB_ENDSCROLL } << 50;
    QTest::newRow("right arrow, owner moves the thumb")
        << ScrollAction::RightArrow << true << QList<uint>{ SB_LINERIGHT, SB_ENDSCROLL } << 51;
    QTest::newRow("left arrow, owner leaves the thumb")
        << ScrollAction::LeftArrow << false << QList<uint>{ SB_LINELEFT, SB_ENDSCROLL } << 50;
    QTest::newRow("left arrow, owner moves the thumb")
        << ScrollAction::LeftArrow << true << QList<uint>{ SB_LINELEFT, SB_ENDSCROLL } << 49;
    QTest::newRow("page area right, owner leaves the thumb")
        << ScrollAction::PageRight << false << QList<uint>{ SB_PAGERIGHT, SB_ENDSCROLL } << 50;
    QTest::newRow("page area right, owner moves the thumb")
        << ScrollAction::PageRight << true << QList<uint>{ SB_PAGERIGHT, SB_ENDSCROLL } << 60;
    QTest::newRow("page area left, owner leaves the thumb")
        << ScrollAction::PageLeft << false << QList<uint>{ SB_PAGELEFT, SB_ENDSCROLL } << 50;
    QTest::newRow("page area left, owner moves the thumb")
        << ScrollAction::PageLeft << true << QList<uint>{ SB_PAGELEFT, SB_ENDSCROLL } << 40;
    // A wheel notch has to look like an arrow click to the owner: one line code and one
    // SB_ENDSCROLL, with down meaning right and up meaning left.
    QTest::newRow("wheel notch down, owner leaves the thumb")
        << ScrollAction::WheelDown << false << QList<uint>{ SB_LINERIGHT, SB_ENDSCROLL } << 50;
    QTest::newRow("wheel notch up, owner moves the thumb")
        << ScrollAction::WheelUp << true << QList<uint>{ SB_LINELEFT, SB_ENDSCROLL } << 49;
}

void SliderInputTest::userActionSendsClassicCodes()
{
    QFETCH(ScrollAction, action);
    QFETCH(bool, ownerMovesThumb);
    QFETCH(QList<uint>, expectedCodes);
    QFETCH(int, expectedValue);

    ScrollRecorder recorder(ownerMovesThumb);
    recorder.widget()->show();
    // The input is aimed at rectangles that depend on the bar's final size, so the window has to
    // be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(recorder.widget()));
    QScrollBar *pBar = recorder.bar();

    performScrollAction(pBar, action);

    QCOMPARE(recorder.codes, expectedCodes);
    QCOMPARE(pBar->value(), expectedValue);
    // In Qt the slider position can run ahead of the value. Both are compared so that a thumb
    // drawn away from the value is noticed, above all when the owner refuses to move it.
    QCOMPARE(pBar->sliderPosition(), expectedValue);
    QVERIFY(!pBar->isSliderDown());
}

// The owner moves the thumb in all these rows, so the end value, counted from 50, shows that the
// code reached it and was acted on.
void SliderInputTest::contextMenuSendsClassicCodes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<uint>>("expectedCodes");
    QTest::addColumn<int>("expectedValue");

    QTest::newRow("left edge") << QStringLiteral("Left Edge")
                               << QList<uint>{ SB_LEFT, SB_ENDSCROLL } << 0;
    QTest::newRow("right edge") << QStringLiteral("Right Edge")
                                << QList<uint>{ SB_RIGHT, SB_ENDSCROLL } << 100;
    QTest::newRow("page left") << QStringLiteral("Page Left")
                               << QList<uint>{ SB_PAGELEFT, SB_ENDSCROLL } << 40;
    QTest::newRow("page right") << QStringLiteral("Page Right")
                                << QList<uint>{ SB_PAGERIGHT, SB_ENDSCROLL } << 60;
    QTest::newRow("scroll left") << QStringLiteral("Scroll Left")
                                 << QList<uint>{ SB_LINELEFT, SB_ENDSCROLL } << 49;
    QTest::newRow("scroll right") << QStringLiteral("Scroll Right")
                                  << QList<uint>{ SB_LINERIGHT, SB_ENDSCROLL } << 51;
    // The one row whose result depends on where the menu is opened: near the right end of the
    // groove the thumb goes to 100, and the bar reports a thumb position instead of a step.
    QTest::newRow("scroll here at the right end of the groove")
        << QStringLiteral("Scroll Here") << QList<uint>{ SB_THUMBPOSITION, SB_ENDSCROLL } << 100;
}

void SliderInputTest::contextMenuSendsClassicCodes()
{
    QFETCH(QString, item);
    QFETCH(QList<uint>, expectedCodes);
    QFETCH(int, expectedValue);

    ScrollRecorder recorder(true);
    recorder.widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(recorder.widget()));
    QScrollBar *pBar = recorder.bar();

    const QRect groove = scrollBarPart(pBar, QStyle::SC_ScrollBarGroove);
    // QRect::right() is the last column inside the rectangle, so the point lies one pixel short of
    // the groove's end and still on the bar.
    QVERIFY(chooseFromContextMenu(pBar, QPoint(groove.right() - 1, groove.center().y()), item));
    QCOMPARE(recorder.codes, expectedCodes);
    QCOMPARE(pBar->value(), expectedValue);
}

void SliderInputTest::thumbDragSendsTrackThenPositionThenEnd_data()
{
    // Each target is one mouse move and so one SB_THUMBTRACK. An empty list means press and
    // release only, which must still send SB_THUMBPOSITION and SB_ENDSCROLL.
    QTest::addColumn<bool>("ownerMovesThumb");
    QTest::addColumn<QList<int>>("targets");

    QTest::newRow("drag right, owner leaves the thumb") << false << QList<int>{ 60, 70, 80 };
    QTest::newRow("drag right, owner moves the thumb") << true << QList<int>{ 60, 70, 80 };
    QTest::newRow("drag left and back, owner moves the thumb") << true << QList<int>{ 30, 45 };
    QTest::newRow("thumb pressed and let go without moving") << false << QList<int>{};
}

void SliderInputTest::thumbDragSendsTrackThenPositionThenEnd()
{
    QFETCH(bool, ownerMovesThumb);
    QFETCH(QList<int>, targets);

    ScrollRecorder recorder(ownerMovesThumb);
    recorder.widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(recorder.widget()));
    QScrollBar *pBar = recorder.bar();

    const QRect thumb = scrollBarPart(pBar, QStyle::SC_ScrollBarSlider);
    QPoint point = thumb.center();
    // The thumb is held at its centre, so the pointer has to stay this far right of the thumb's
    // left edge. With a left edge at 40 and a centre at 50 the offset is 10, and a target whose
    // left edge is 60 needs the pointer at 70.
    const int nGrabOffset = point.x() - thumb.x();
    QTest::mousePress(pBar, Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(pBar->isSliderDown());
    QList<uint> expectedCodes;
    QList<uint> expectedThumbs;
    for (int nTarget : targets) {
        // Only x changes. The pointer stays at the height of the thumb's centre, because some
        // styles put the thumb back when the pointer strays too far from the bar.
        point.setX(thumbLeftFor(pBar, nTarget) + nGrabOffset);
        QTest::mouseMove(pBar, point);
        expectedCodes << SB_THUMBTRACK;
        expectedThumbs << static_cast<uint>(nTarget);
        // The whole list is compared after each move, so a missing or additional message is caught
        // at the move that caused it.
        QCOMPARE(recorder.codes, expectedCodes);
        // The comparison above leaves the function when it fails, so there is at least one message
        // here; constLast() must not be called on an empty list.
        QCOMPARE(recorder.thumbs.constLast(), static_cast<uint>(nTarget));
        // The thumb stands where its owner put it, also in the middle of a drag.
        QCOMPARE(pBar->value(), ownerMovesThumb ? nTarget : 50);
    }
    QTest::mouseRelease(pBar, Qt::LeftButton, Qt::NoModifier, point);

    // Without a move the thumb is let go where it was pressed, at the starting 50.
    const int nLast = targets.isEmpty() ? 50 : targets.constLast();
    expectedCodes << SB_THUMBPOSITION << SB_ENDSCROLL;
    QCOMPARE(recorder.codes, expectedCodes);
    // For the targets 60, 70 and 80, entries 0 to 2 belong to the track messages and entry 3 to
    // SB_THUMBPOSITION, which repeats 80. Entry 4 came with SB_ENDSCROLL and its thumb is not
    // compared.
    QCOMPARE(recorder.thumbs.mid(0, targets.size()), expectedThumbs);
    QCOMPARE(recorder.thumbs.at(targets.size()), static_cast<uint>(nLast));
    // When the owner ignores the messages the bar has to be back at 50 after the release, although
    // it has just reported the last target.
    QCOMPARE(pBar->value(), ownerMovesThumb ? nLast : 50);
    QCOMPARE(pBar->sliderPosition(), pBar->value());
    QVERIFY(!pBar->isSliderDown());
}

// The box shows a whole number bare, such as 128, while the code text writes 128.0f, since a C
// float literal needs the point before the f.
void SliderInputTest::formSliderFollowsClicks_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("startPos");
    QTest::addColumn<ScrollAction>("action");
    QTest::addColumn<int>("expectedPos");
    QTest::addColumn<float>("expectedValue"); // the position times the single-precision 0.01
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedCode");

    QTest::newRow("ambient red right arrow from 50")
        << IDC_AMB_R_BAR << 50 << ScrollAction::RightArrow << 51 << 0.50999999f << "0.51"
        << "0.51f";
    // 49 times the single-precision 0.01 rounds to 0.48999998f, the float just below 0.49f. Both
    // texts still read 0.49, so only the exact comparison of the value can tell the two apart.
    QTest::newRow("ambient red left arrow from 50")
        << IDC_AMB_R_BAR << 50 << ScrollAction::LeftArrow << 49 << 0.48999998f << "0.49"
        << "0.49f";
    QTest::newRow("ambient red page area right from 50")
        << IDC_AMB_R_BAR << 50 << ScrollAction::PageRight << 60 << 0.599999964f << "0.6"
        << "0.6f";
    QTest::newRow("ambient red page area left from 50")
        << IDC_AMB_R_BAR << 50 << ScrollAction::PageLeft << 40 << 0.399999976f << "0.4"
        << "0.4f";
    QTest::newRow("ambient red wheel notch down from 50")
        << IDC_AMB_R_BAR << 50 << ScrollAction::WheelDown << 51 << 0.50999999f << "0.51"
        << "0.51f";
    QTest::newRow("specular green right arrow from 0")
        << IDC_SPEC_G_BAR << 0 << ScrollAction::RightArrow << 1 << 0.00999999978f << "0.01"
        << "0.01f";
    // The position cannot go below 0, and the box and the code text must show a clean zero.
    QTest::newRow("diffuse blue left arrow at 0 stays")
        << IDC_DIFF_B_BAR << 0 << ScrollAction::LeftArrow << 0 << 0.0f << "0"
        << "0.0f";
    // A page step would lead to 130, so the position is held at the end of the range. Shininess is
    // not scaled: position 128 is the value 128.
    QTest::newRow("shininess page area right from 120 stops at 128")
        << IDC_SHINE_BAR << 120 << ScrollAction::PageRight << 128 << 128.0f << "128"
        << "128.0f";
    QTest::newRow("shininess right arrow from 120")
        << IDC_SHINE_BAR << 120 << ScrollAction::RightArrow << 121 << 121.0f << "121"
        << "121.0f";
}

void SliderInputTest::formSliderFollowsClicks()
{
    QFETCH(int, bar);
    QFETCH(int, startPos);
    QFETCH(ScrollAction, action);
    QFETCH(int, expectedPos);
    QFETCH(float, expectedValue);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedCode);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    const SliderComponent &component = sliderComponent(bar);
    placeSlider(pView, component, startPos);
    QScrollBar *pBar = fixture.bar(bar);

    // Set up before the action, so that a message box raised by it lands in texts; the last check
    // expects none.
    MessageBoxCloser closer;
    performScrollAction(pBar, action);

    QCOMPARE(pView->*component.pPos, expectedPos);
    // Compared as text because QCOMPARE would take 0.48999998f and 0.49f for equal.
    QCOMPARE(exactFloat(pView->*component.pValue), exactFloat(expectedValue));
    QCOMPARE(pBar->value(), expectedPos);
    QCOMPARE(fixture.edit(component.nBox)->text(), expectedText);
    const QString strCode = fixture.codeText();
    // The whole code text is printed on failure, since a line that does not match could be wrong
    // in any of its numbers.
    QVERIFY2(strCode.contains(codeLine(component, expectedCode)), qPrintable(strCode));
    QCOMPARE(closer.texts, QStringList());
}

// The mid columns are checked while the button is held, the end columns after the release. The
// rows drag in both directions and cover the scaled colour values as well as the unscaled
// shininess.
void SliderInputTest::formFollowsThumbWhileDragging_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("startPos");
    QTest::addColumn<int>("midPos");
    QTest::addColumn<QString>("midText");
    QTest::addColumn<QString>("midCode");
    QTest::addColumn<int>("endPos");
    QTest::addColumn<float>("endValue");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("endCode");

    QTest::newRow("shininess from 120 to 77 by way of 100") << IDC_SHINE_BAR << 120 << 100 << "100"
                                                            << "100.0f" << 77 << 77.0f << "77"
                                                            << "77.0f";
    // 30 times the single-precision 0.01 gives 0.299999982f, one float below 0.3f, hence the long
    // literal beside the short texts.
    QTest::newRow("ambient red from 50 to 30 by way of 40") << IDC_AMB_R_BAR << 50 << 40 << "0.4"
                                                            << "0.4f" << 30 << 0.299999982f << "0.3"
                                                            << "0.3f";
    QTest::newRow("diffuse green from 61 to 90 by way of 75")
        << IDC_DIFF_G_BAR << 61 << 75 << "0.75"
        << "0.75f" << 90 << 0.899999976f << "0.9"
        << "0.9f";
}

void SliderInputTest::formFollowsThumbWhileDragging()
{
    QFETCH(int, bar);
    QFETCH(int, startPos);
    QFETCH(int, midPos);
    QFETCH(QString, midText);
    QFETCH(QString, midCode);
    QFETCH(int, endPos);
    QFETCH(float, endValue);
    QFETCH(QString, endText);
    QFETCH(QString, endCode);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    const SliderComponent &component = sliderComponent(bar);
    placeSlider(pView, component, startPos);
    QScrollBar *pBar = fixture.bar(bar);
    QLineEdit *pBox = fixture.edit(component.nBox);

    // Read after placeSlider(), because the thumb's rectangle moves with the position; an earlier
    // one could put the press on the page area.
    const QRect thumb = scrollBarPart(pBar, QStyle::SC_ScrollBarSlider);
    QPoint point = thumb.center();
    const int nGrabOffset = point.x() - thumb.x();
    QTest::mousePress(pBar, Qt::LeftButton, Qt::NoModifier, point);
    point.setX(thumbLeftFor(pBar, midPos) + nGrabOffset);
    QTest::mouseMove(pBar, point);

    // Still held: the box and the code text follow the thumb as it moves.
    QVERIFY(pBar->isSliderDown());
    QCOMPARE(pView->*component.pPos, midPos);
    QCOMPARE(pBar->value(), midPos);
    QCOMPARE(pBox->text(), midText);
    QString strCode = fixture.codeText();
    QVERIFY2(strCode.contains(codeLine(component, midCode)), qPrintable(strCode));

    point.setX(thumbLeftFor(pBar, endPos) + nGrabOffset);
    QTest::mouseMove(pBar, point);
    // Checked before the release, so the track message alone must have brought the box to the end
    // position. The checks after the release then show that the closing messages did not change
    // it.
    QCOMPARE(pBox->text(), endText);
    QTest::mouseRelease(pBar, Qt::LeftButton, Qt::NoModifier, point);

    QVERIFY(!pBar->isSliderDown());
    QCOMPARE(pView->*component.pPos, endPos);
    QCOMPARE(exactFloat(pView->*component.pValue), exactFloat(endValue));
    QCOMPARE(pBar->value(), endPos);
    QCOMPARE(pBox->text(), endText);
    strCode = fixture.codeText();
    QVERIFY2(strCode.contains(codeLine(component, endCode)), qPrintable(strCode));
}

void SliderInputTest::opaqueBarCoversItsWholeRect_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("pressed");

    // Thumb and groove cover different pixels at each position, so both ends and the middle are
    // painted, and the pressed look has a row of its own.
    QTest::newRow("colour bar at 0") << IDC_AMB_R_BAR << 0 << false;
    QTest::newRow("colour bar in the middle") << IDC_DIFF_G_BAR << 50 << false;
    QTest::newRow("colour bar at 100") << IDC_SPEC_B_BAR << 100 << false;
    QTest::newRow("shininess bar at 128") << IDC_SHINE_BAR << 128 << false;
    QTest::newRow("thumb held down") << IDC_AMB_G_BAR << 30 << true;
}

// A bar that claims to be opaque is repainted without what lies behind it: any pixel it
// leaves alone or blends would show stale pixels of the form there.
void SliderInputTest::opaqueBarCoversItsWholeRect()
{
    QFETCH(int, bar);
    QFETCH(int, pos);
    QFETCH(bool, pressed);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    placeSlider(pView, sliderComponent(bar), pos);
    QScrollBar *pBar = fixture.bar(bar);
    // The comparison below matters only for a bar that makes this claim, so a bar without it fails
    // here.
    QVERIFY(pBar->testAttribute(Qt::WA_OpaquePaintEvent));
    if (pressed)
        pBar->setSliderDown(true);

    // Paints the bar over one plain colour; whatever of that colour shows through is a pixel the
    // bar did not cover.
    const auto paintedOver = [pBar](QRgb rgbBehind) {
        // The image is measured in device pixels: a bar of 200 by 20 at a ratio of 2 needs 400 by
        // 40. The ratio set on the next line makes the painter scale to match.
        QImage image(pBar->size() * pBar->devicePixelRatio(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(pBar->devicePixelRatio());
        image.fill(rgbBehind);
        // The empty flags replace Qt's defaults, which would draw the window background first and
        // so hide the gaps this test looks for.
        pBar->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    // The two colours differ in red, green and blue alike, so a pixel left alone or blended comes
    // out different in the two images.
    const QImage overMagenta = paintedOver(qRgb(255, 0, 255));
    const QImage overGreen = paintedOver(qRgb(0, 255, 0));
    // Released before the comparison, as a failing QCOMPARE leaves the function and would skip it.
    if (pressed)
        pBar->setSliderDown(false);
    QCOMPARE(overMagenta, overGreen);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
VELTO_TEST_MAIN(SliderInputTest)

#include "tst_sliderinput.moc"
