/*
 * Sends WM_HSCROLL directly to the form's view, with no mouse involved, and checks what the view
 * does for each code and each kind of sender. This reaches cases that a drag cannot, such as a
 * thumb beyond the range or a code that does not exist. The sender is a slider of the form, a
 * scroll bar the form does not know, or none at all, which means the form's own scrolling. Most
 * tests take a snapshot of all ten sliders before the message, change the entries that should
 * move, and compare the whole afterwards. The MessageBoxCloser is set up just before the message
 * so that it collects the boxes which that message raises.
 */
#include "SliderComponents.h"

#include "platform/window/QtHandle.h"
#include "platform/window/ScrollBar_p.h"
#include "platform/window/ScrollBar.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The question the view puts up for a scroll code or a sender it does not recognise.
const QString kWhatIsThis = QStringLiteral("What is this?");

// The lParam of WM_HSCROLL carries the handle of the sending control; 0 there stands for the
// window's own scroll bar.
LPARAM handleOf(CWnd *pBar) { return reinterpret_cast<LPARAM>(AfxHandleOf(AfxWidget(pBar))); }

// Delivers WM_HSCROLL as a scroll-bar control sends it to its owner.
void sendScroll(CVeltoView *pView, UINT nCode, UINT nThumb, LPARAM lBar)
{
    // The code goes into the low word and the thumb into the high word, so SB_THUMBPOSITION with
    // 33 becomes 0x00210004. The thumb has 16 bits and cannot exceed 65535.
    pView->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(nCode), static_cast<WORD>(nThumb)),
                       lBar);
}

// The texts come in the order of sliderComponents(), so an index from sliderIndex() picks the
// right one.
QStringList boxTexts(const FormFixture &fixture)
{
    QStringList texts;
    for (const SliderComponent &component : sliderComponents())
        texts << fixture.edit(component.nBox)->text();
    return texts;
}

// Reads the controls and not the view's positions, as the two can differ: a bar cannot go past its
// range, but the member can.
QList<int> barValues(const FormFixture &fixture)
{
    QList<int> values;
    for (const SliderComponent &component : sliderComponents())
        values << fixture.bar(component.nBar)->value();
    return values;
}

} // namespace

class SliderMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void scrollCodeMovesSlider_data();
    void scrollCodeMovesSlider();
    void eachSliderMovesOnlyItsOwnPair_data();
    void eachSliderMovesOnlyItsOwnPair();
    void foreignScrollBarChangesNothing_data();
    void foreignScrollBarChangesNothing();
    void nullScrollBarScrollsTheForm_data();
    void nullScrollBarScrollsTheForm();
};

void SliderMessageTest::scrollCodeMovesSlider_data()
{
    // The position and the bar's value have separate columns because they part when the thumb is
    // beyond the range.
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("startPos");
    QTest::addColumn<float>("startValue");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("thumb");
    QTest::addColumn<int>("expectedPos");
    QTest::addColumn<float>("expectedValue");
    QTest::addColumn<int>("expectedBarValue");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedCode");
    QTest::addColumn<QStringList>("expectedMessages");

    // The start value disagrees with the start position on purpose: every code must derive
    // the value from the new position, not keep what the box showed.
    const int red = IDC_AMB_R_BAR;
    const float fRed = 0.123f;
    const int shine = IDC_SHINE_BAR;
    const float fShine = 33.5f;
    const QStringList none;

    // One step makes 51, and 51 times the single-precision 0.01 is 0.50999999f. The thumb sent
    // along is 0 and must not count for a line code.
    QTest::newRow("line right from 50")
        << red << 50 << fRed << SB_LINERIGHT << 0u << 51 << 0.50999999f << 51 << "0.51"
        << "0.51f" << none;
    QTest::newRow("line left from 50")
        << red << 50 << fRed << SB_LINELEFT << 0u << 49 << 0.48999998f << 49 << "0.49"
        << "0.49f" << none;
    QTest::newRow("line left at the left end stays")
        << red << 0 << fRed << SB_LINELEFT << 0u << 0 << 0.0f << 0 << "0"
        << "0.0f" << none;
    QTest::newRow("line right at the right end stays")
        << red << 100 << fRed << SB_LINERIGHT << 0u << 100 << 1.0f << 100 << "1"
        << "1.0f" << none;
    QTest::newRow("page right from 50")
        << red << 50 << fRed << SB_PAGERIGHT << 0u << 60 << 0.599999964f << 60 << "0.6"
        << "0.6f" << none;
    // 95 + 10 would be 105 and is held at 100; in the same way 5 - 10 is held at 0 further down.
    QTest::newRow("page right from 95 stops at the right end")
        << red << 95 << fRed << SB_PAGERIGHT << 0u << 100 << 1.0f << 100 << "1"
        << "1.0f" << none;
    QTest::newRow("page left from 50")
        << red << 50 << fRed << SB_PAGELEFT << 0u << 40 << 0.399999976f << 40 << "0.4"
        << "0.4f" << none;
    QTest::newRow("page left from 5 stops at the left end")
        << red << 5 << fRed << SB_PAGELEFT << 0u << 0 << 0.0f << 0 << "0"
        << "0.0f" << none;
    QTest::newRow("thumb position")
        << red << 50 << fRed << SB_THUMBPOSITION << 33u << 33 << 0.329999983f << 33 << "0.33"
        << "0.33f" << none;
    QTest::newRow("thumb track") << red << 50 << fRed << SB_THUMBTRACK << 77u << 77 << 0.769999981f
                                 << 77 << "0.77"
                                 << "0.77f" << none;
    // Steps are held inside the range, but a thumb is not: the member keeps 150 and the value
    // becomes 1.5, while the bar itself stops at 100.
    QTest::newRow("thumb position beyond the range is taken as it comes")
        << red << 50 << fRed << SB_THUMBPOSITION << 150u << 150 << 1.5f << 100 << "1.5"
        << "1.5f" << none;
    QTest::newRow("left edge from 50")
        << red << 50 << fRed << SB_LEFT << 0u << 0 << 0.0f << 0 << "0"
        << "0.0f" << none;
    QTest::newRow("right edge from 50")
        << red << 50 << fRed << SB_RIGHT << 0u << 100 << 1.0f << 100 << "1"
        << "1.0f" << none;
    // No movement, yet the value is written anew: the 0.77 in the box gives way to 29 times 0.01.
    QTest::newRow("end scroll at 29 re-derives the value from the position")
        << red << 29 << 0.77f << SB_ENDSCROLL << 0u << 29 << 0.29f << 29 << "0.29"
        << "0.29f" << none;
    // 9 is one more than SB_ENDSCROLL, the highest standard code. The view asks once and then uses
    // the thumb, 40, as the new position.
    QTest::newRow("code above the table asks, then takes the thumb")
        << red << 50 << fRed << 9u << 40u << 40 << 0.399999976f << 40 << "0.4"
        << "0.4f" << QStringList{ kWhatIsThis };

    // From here on the value equals the position, without the factor 0.01, and the right end is
    // 128.
    QTest::newRow("shininess line right from 120")
        << shine << 120 << fShine << SB_LINERIGHT << 0u << 121 << 121.0f << 121 << "121"
        << "121.0f" << none;
    QTest::newRow("shininess line left from 120")
        << shine << 120 << fShine << SB_LINELEFT << 0u << 119 << 119.0f << 119 << "119"
        << "119.0f" << none;
    QTest::newRow("shininess page right from 120 stops at 128")
        << shine << 120 << fShine << SB_PAGERIGHT << 0u << 128 << 128.0f << 128 << "128"
        << "128.0f" << none;
    // The page step is 10 here too, although the range is longer than that of the colours.
    QTest::newRow("shininess page left from 120 steps by 10")
        << shine << 120 << fShine << SB_PAGELEFT << 0u << 110 << 110.0f << 110 << "110"
        << "110.0f" << none;
    QTest::newRow("shininess page left from 5 stops at 0")
        << shine << 5 << fShine << SB_PAGELEFT << 0u << 0 << 0.0f << 0 << "0"
        << "0.0f" << none;
    QTest::newRow("shininess thumb track to 77")
        << shine << 120 << fShine << SB_THUMBTRACK << 77u << 77 << 77.0f << 77 << "77"
        << "77.0f" << none;
    QTest::newRow("shininess left edge")
        << shine << 120 << fShine << SB_LEFT << 0u << 0 << 0.0f << 0 << "0"
        << "0.0f" << none;
    QTest::newRow("shininess right edge")
        << shine << 3 << fShine << SB_RIGHT << 0u << 128 << 128.0f << 128 << "128"
        << "128.0f" << none;
    QTest::newRow("shininess end scroll at 76")
        << shine << 76 << fShine << SB_ENDSCROLL << 0u << 76 << 76.0f << 76 << "76"
        << "76.0f" << none;
}

void SliderMessageTest::scrollCodeMovesSlider()
{
    QFETCH(int, bar);
    QFETCH(int, startPos);
    QFETCH(float, startValue);
    QFETCH(uint, code);
    QFETCH(uint, thumb);
    QFETCH(int, expectedPos);
    QFETCH(float, expectedValue);
    QFETCH(int, expectedBarValue);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedCode);
    QFETCH(QStringList, expectedMessages);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    const SliderComponent &component = sliderComponent(bar);
    pView->*component.pPos = startPos;
    pView->*component.pValue = startValue;
    pView->UpdateData(FALSE);
    // Makes sure the start position has reached the bar, so that a bar already at the expected
    // place cannot pass for one that was moved.
    QCOMPARE(fixture.bar(bar)->value(), startPos);
    const int nIndex = sliderIndex(bar);
    // Taken after the start values are set, so only the effect of the message is left to describe.
    QList<double> expectedMembers = materialMembers(pView);
    expectedMembers[nIndex] = static_cast<double>(expectedValue);
    // The positions follow the ten values, so shininess with index 9 has its position at 19. The
    // 10 is the number of rows in sliderComponents() and has to change with it.
    expectedMembers[nIndex + 10] = expectedPos;

    MessageBoxCloser closer;
    sendScroll(pView, code, thumb, handleOf(pView->GetDlgItem(bar)));

    QCOMPARE(pView->*component.pPos, expectedPos);
    QCOMPARE(exactFloat(pView->*component.pValue), exactFloat(expectedValue));
    QCOMPARE(fixture.bar(bar)->value(), expectedBarValue);
    QCOMPARE(fixture.edit(component.nBox)->text(), expectedText);
    const QString strCode = fixture.codeText();
    QVERIFY2(strCode.contains(codeLine(component, expectedCode)), qPrintable(strCode));
    // Covers the other nine sliders as well: a code that touched one of them would show up here.
    QCOMPARE(materialMembers(pView), expectedMembers);
    QCOMPARE(closer.texts, expectedMessages);
    // Runs once for each box that came up, so rows that expect no message check nothing here.
    for (const QString &strCaption : closer.captions)
        QCOMPARE(strCaption, QStringLiteral("velto"));
}

// There is one row for each slider in sliderComponents(), so a bar tied to another slider's
// members is found whichever bar it is. The start-up colours in the code lines are all below 1, so
// going to the right end is a real change for every colour.
void SliderMessageTest::eachSliderMovesOnlyItsOwnPair_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("expectedPos");
    QTest::addColumn<float>("expectedValue");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedCode");

    QTest::newRow("ambient red 1011") << IDC_AMB_R_BAR << 100 << 1.0f << "1"
                                      << "1.0f";
    QTest::newRow("ambient green 1017") << IDC_AMB_G_BAR << 100 << 1.0f << "1"
                                        << "1.0f";
    QTest::newRow("ambient blue 1015") << IDC_AMB_B_BAR << 100 << 1.0f << "1"
                                       << "1.0f";
    QTest::newRow("diffuse red 1031") << IDC_DIFF_R_BAR << 100 << 1.0f << "1"
                                      << "1.0f";
    QTest::newRow("diffuse green 1035") << IDC_DIFF_G_BAR << 100 << 1.0f << "1"
                                        << "1.0f";
    QTest::newRow("diffuse blue 1033") << IDC_DIFF_B_BAR << 100 << 1.0f << "1"
                                       << "1.0f";
    QTest::newRow("specular red 1037") << IDC_SPEC_R_BAR << 100 << 1.0f << "1"
                                       << "1.0f";
    QTest::newRow("specular green 1041") << IDC_SPEC_G_BAR << 100 << 1.0f << "1"
                                         << "1.0f";
    QTest::newRow("specular blue 1039") << IDC_SPEC_B_BAR << 100 << 1.0f << "1"
                                        << "1.0f";
    QTest::newRow("shininess 1043") << IDC_SHINE_BAR << 128 << 128.0f << "128"
                                    << "128.0f";
}

void SliderMessageTest::eachSliderMovesOnlyItsOwnPair()
{
    QFETCH(int, bar);
    QFETCH(int, expectedPos);
    QFETCH(float, expectedValue);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedCode);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    const int nIndex = sliderIndex(bar);
    const SliderComponent &component = sliderComponents()[nIndex];

    // All three snapshots are taken from the untouched start-up form, and just one slider's
    // entries are replaced in them. Whatever else the message moved makes a comparison fail.
    QList<double> expectedMembers = materialMembers(pView);
    expectedMembers[nIndex] = static_cast<double>(expectedValue);
    expectedMembers[nIndex + 10] = expectedPos;
    QStringList expectedTexts = boxTexts(fixture);
    expectedTexts[nIndex] = expectedText;
    QList<int> expectedBars = barValues(fixture);
    expectedBars[nIndex] = expectedPos;

    MessageBoxCloser closer;
    sendScroll(pView, SB_RIGHT, 0, handleOf(pView->GetDlgItem(bar)));

    QCOMPARE(materialMembers(pView), expectedMembers);
    QCOMPARE(exactFloat(pView->*component.pValue), exactFloat(expectedValue));
    QCOMPARE(boxTexts(fixture), expectedTexts);
    QCOMPARE(barValues(fixture), expectedBars);
    const QString strCode = fixture.codeText();
    QVERIFY2(strCode.contains(codeLine(component, expectedCode)), qPrintable(strCode));
    QCOMPARE(closer.texts, QStringList());
}

// A known code from an unknown bar raises one question, for the sender alone.
void SliderMessageTest::foreignScrollBarChangesNothing_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("thumb");
    QTest::addColumn<QStringList>("expectedMessages");

    QTest::newRow("line right") << SB_LINERIGHT << 0u << QStringList{ kWhatIsThis };
    QTest::newRow("thumb track") << SB_THUMBTRACK << 40u << QStringList{ kWhatIsThis };
    QTest::newRow("end scroll") << SB_ENDSCROLL << 0u << QStringList{ kWhatIsThis };
    // Both the code and the sender are unknown, and each is reported.
    QTest::newRow("code above the table") << 9u << 40u << QStringList{ kWhatIsThis, kWhatIsThis };
}

void SliderMessageTest::foreignScrollBarChangesNothing()
{
    QFETCH(uint, code);
    QFETCH(uint, thumb);
    QFETCH(QStringList, expectedMessages);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    // The id 4242 belongs to none of the form's sliders, so the view can find no slider for this
    // bar.
    CScrollBar *pForeign = AfxCreateScrollBarControl(AfxClientWidget(pView), 4242);
    pForeign->SetScrollRange(SB_CTL, 0, 100);
    // From the middle of the range the bar could move either way, so a step in any direction would
    // show in the check of its position below.
    pForeign->SetScrollPos(SB_CTL, 50);
    // A value the form does not show yet: the handler's write-back and refresh reveal it.
    pView->m_fAmbR = 0.5f;
    // Read after the new ambient red is in place, so 0.5 is part of what must survive the message.
    const QList<double> membersBefore = materialMembers(pView);
    const QList<int> barsBefore = barValues(fixture);

    MessageBoxCloser closer;
    sendScroll(pView, code, thumb, handleOf(pForeign));

    QCOMPARE(closer.texts, expectedMessages);
    // One caption for each expected box, so the row with two questions needs the title twice.
    QCOMPARE(closer.captions, QStringList(expectedMessages.size(), QStringLiteral("velto")));
    QCOMPARE(materialMembers(pView), membersBefore);
    // Only the value of ambient red was set, not its position, so its bar must stay where it was
    // even though its box now shows 0.5.
    QCOMPARE(barValues(fixture), barsBefore);
    QCOMPARE(pForeign->GetScrollPos(SB_CTL), 50);
    // The form is refreshed from the members even when the sender is unknown, which is how the 0.5
    // gets into the box and the code text.
    QCOMPARE(fixture.edit(IDC_AMB_R)->text(), QStringLiteral("0.5"));
    const QString strCode = fixture.codeText();
    QVERIFY2(strCode.contains(codeLine(sliderComponent(IDC_AMB_R_BAR), QStringLiteral("0.5f"))),
             qPrintable(strCode));
}

void SliderMessageTest::nullScrollBarScrollsTheForm_data()
{
    // The right end depends on the size of the form, so the table names it with a flag. The
    // distance from the left counts only where that flag is false.
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("thumb");
    QTest::addColumn<bool>("startAtRightEnd");
    QTest::addColumn<bool>("expectedAtRightEnd");
    QTest::addColumn<int>("expectedFromLeft");

    QTest::newRow("right edge") << SB_RIGHT << 0u << false << true << 0;
    // Starts at the right end, since a form already at the left edge would pass without moving.
    QTest::newRow("left edge") << SB_LEFT << 0u << true << false << 0;
    QTest::newRow("thumb position") << SB_THUMBPOSITION << 37u << false << false << 37;
}

void SliderMessageTest::nullScrollBarScrollsTheForm()
{
    QFETCH(uint, code);
    QFETCH(uint, thumb);
    QFETCH(bool, startAtRightEnd);
    QFETCH(bool, expectedAtRightEnd);
    QFETCH(int, expectedFromLeft);

    FormFixture fixture;
    CVeltoView *pView = fixture.view();
    auto *pArea = qobject_cast<QScrollArea *>(AfxWidget(pView));
    // The view's widget has to be a scroll area, and the bar is taken from it below, so a failed
    // cast must stop the test here.
    QVERIFY(pArea);
    QWidget *pFrame = AfxWidget(fixture.frame());
    // Makes the frame too narrow for the form, so that there is something to scroll sideways; the
    // height is kept.
    pFrame->resize(300, pFrame->height());
    QScrollBar *pFormBar = pArea->horizontalScrollBar();
    // The layout may settle only after some events have run, so the check is repeated for a while.
    // The range must reach past 37, or the thumb position row would be cut short at the maximum.
    QTRY_VERIFY(pFormBar->maximum() > 37);
    QTRY_VERIFY(pFormBar->isVisible());
    pFormBar->setValue(startAtRightEnd ? pFormBar->maximum() : 0);
    // The snapshots follow the resizing and the start position, so only the message can make them
    // differ.
    const QList<double> membersBefore = materialMembers(pView);
    const QStringList textsBefore = boxTexts(fixture);
    const QList<int> barsBefore = barValues(fixture);
    const QString strCodeBefore = fixture.codeText();

    MessageBoxCloser closer;
    // With 0 as the sender no slider is meant, and the code applies to the form's own horizontal
    // bar.
    sendScroll(pView, code, thumb, 0);

    QCOMPARE(pFormBar->value(), expectedAtRightEnd ? pFormBar->maximum() : expectedFromLeft);
    QCOMPARE(materialMembers(pView), membersBefore);
    QCOMPARE(boxTexts(fixture), textsBefore);
    QCOMPARE(barValues(fixture), barsBefore);
    QCOMPARE(fixture.codeText(), strCodeBefore);
    // A missing sender is an ordinary case, unlike an unknown one, so no question may come up.
    QCOMPARE(closer.texts, QStringList());
}

VELTO_TEST_MAIN(SliderMessageTest)

#include "tst_slidermessages.moc"
