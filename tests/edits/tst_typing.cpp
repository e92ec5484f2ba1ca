/*
 * Types single keys into the form's value boxes and checks what the view makes of them: the box's
 * text, the stored value, the slider position, the generated code, the message boxes and the
 * focus. The first test runs one key per row against one box. The second leaves ambient red out of
 * range and then edits another box, which shows the order in which the boxes are read. The third
 * shows that a change in one box leaves another box's slider position as it was. Each run builds
 * its own FormFixture, so no state passes between rows.
 */
#include "tests/edits/EditInput.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cmath>

// Every key reaches the view at once: the box's text is read and written back after each
// one, so the keys of a case are chosen so that the cases' texts arise from a single key.
class TestTyping : public QObject
{
    Q_OBJECT

private slots:
    void keyChangesBox_data();
    void keyChangesBox();
    void outOfRangeBlocksLaterBoxes_data();
    void outOfRangeBlocksLaterBoxes();
    void otherBoxReadKeepsItsSlider();
};

// A row puts the box at startValue and startPosition, selects selectLength characters from
// selectFrom (a length of 0 only places the caret) and types keys. The remaining columns are the
// state expected afterwards.
void TestTyping::keyChangesBox_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<float>("startValue");
    QTest::addColumn<int>("startPosition");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("code");

    // The slider's value for position 20, the float just below 0.2.
    const float fSliderTwenty = std::nextafter(0.2f, 0.0f);

    // 0.29f lies slightly below 0.29, so a hundred times it is 28.999999, which truncates to 28.
    QTest::newRow("9 after 0.2 gives 0.29 at position 28")
        << IDC_AMB_R << fSliderTwenty << 20 << 3 << 0 << "9"
        << "0.29" << 0.29f << 28 << 0 << "GLfloat amb[]={0.29f,0.1745f,0.0215f,1.0f};";
    // "0." reads as 0, and writing 0 back gives "0", so the point is lost without a message.
    QTest::newRow("point after 0 is taken back at once")
        << IDC_DIFF_G << 0.0f << 0 << 1 << 0 << "."
        << "0" << 0.0f << 0 << 0 << "GLfloat diff[]={0.07568f,0.0f,0.07568f,1.0f};";
    // The selection covers the six characters of "0.0215", so the key replaces the whole text.
    QTest::newRow("2 over ambient red is stored out of range")
        << IDC_AMB_R << 0.0215f << 2 << 0 << 6 << "2"
        << "2" << 2.0f << 200 << 1 << "GLfloat amb[]={2.0f,0.1745f,0.0215f,1.0f};";
    QTest::newRow("minus before ambient blue is stored below range")
        << IDC_AMB_B << 0.5f << 50 << 0 << 0 << "-"
        << "-0.5" << -0.5f << -50 << 1 << "GLfloat amb[]={0.0215f,0.1745f,-0.5f,1.0f};";
    // The start position 50 does not belong to 0.1745. Ending at 17, from 17.45 truncated, shows
    // that the position was derived anew although the value stayed the same.
    QTest::newRow("emptied ambient green is restored, its slider derived again")
        << IDC_AMB_G << 0.1745f << 50 << 0 << 6 << "\b"
        << "0.1745" << 0.1745f << 17 << 1 << "GLfloat amb[]={0.0215f,0.1745f,0.0215f,1.0f};";
    QTest::newRow("1 over specular blue gives 100")
        << IDC_SPEC_B << 0.633f << 63 << 0 << 5 << "1"
        << "1" << 1.0f << 100 << 0 << "GLfloat spec[]={0.633f,0.727811f,1.0f,1.0f};";
    // 0.7f is about 0.69999999, so the position truncates to 69. 0.3f in the next row lies
    // slightly above 0.3 and reaches 30.
    QTest::newRow("0.7 in diffuse blue gives 69")
        << IDC_DIFF_B << 0.5f << 50 << 2 << 1 << "7"
        << "0.7" << 0.7f << 69 << 0 << "GLfloat diff[]={0.07568f,0.61424f,0.7f,1.0f};";
    QTest::newRow("0.3 in specular red gives 30")
        << IDC_SPEC_R << 0.5f << 50 << 2 << 1 << "3"
        << "0.3" << 0.3f << 30 << 0 << "GLfloat spec[]={0.3f,0.727811f,0.633f,1.0f};";
    // Shininess is not scaled by a hundred: its position is the value itself, truncated.
    QTest::newRow("shininess 76.8 gives 76")
        << IDC_SHINE << 6.8f << 6 << 0 << 0 << "7"
        << "76.8" << 76.8f << 76 << 0 << "GLfloat shine=76.8f;";
    QTest::newRow("shininess 128 gives 128")
        << IDC_SHINE << 12.0f << 12 << 2 << 0 << "8"
        << "128" << 128.0f << 128 << 0 << "GLfloat shine=128.0f;";
    QTest::newRow("shininess above 128 is stored out of range")
        << IDC_SHINE << 12.0f << 12 << 2 << 0 << "9"
        << "129" << 129.0f << 129 << 1 << "GLfloat shine=129.0f;";
}

void TestTyping::keyChangesBox()
{
    QFETCH(int, box);
    QFETCH(float, startValue);
    QFETCH(int, startPosition);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(float, value);
    QFETCH(int, position);
    QFETCH(int, messages);
    QFETCH(QString, code);

    FormFixture form;
    CVeltoView *pView = form.view();
    // This must stay a reference into the table, because the index below is computed from its
    // address.
    const ValueBox &valueBox = ::valueBox(box);
    startBoxAt(pView, box, startValue, startPosition);
    // Taken after startBoxAt, so that only the key's effect can differ from it.
    const QList<double> membersBefore = materialMembers(pView);

    QLineEdit *pEdit = form.edit(box);
    QVERIFY(focusBox(pEdit));
    // Must exist before the keys are typed, since the message box opens while they are handled.
    MessageBoxCloser closer;
    selectByKeys(pEdit, selectFrom, selectLength);
    typeKeys(pEdit, keys);

    QCOMPARE(closer.texts.size(), messages);
    for (const QString &strCaption : qAsConst(closer.captions))
        QCOMPARE(strCaption, QStringLiteral("velto"));
    QCOMPARE(pEdit->text(), text);
    QCOMPARE(pView->*valueBox.pValue, value);
    QCOMPARE(pView->*valueBox.pPos, position);
    QScrollBar *pBar = form.bar(valueBox.nBar);
    // The member keeps an out-of-range position such as 200 or -50, while the bar stops at the end
    // of its own range.
    QCOMPARE(pBar->value(), qBound(pBar->minimum(), position, pBar->maximum()));
    QVERIFY2(form.codeText().contains(code + "\r\n"), qPrintable(form.codeText()));

    // Only the box's own value and position may move.
    QList<double> membersAfter = materialMembers(pView);
    const int nIndex = static_cast<int>(&valueBox - valueBoxes().constData());
    QList<double> membersExpected = membersBefore;
    membersExpected[nIndex] = static_cast<double>(value);
    // The list holds the ten values first and then the ten positions in the same box order, so a
    // box's position is ten places after its value.
    membersExpected[nIndex + 10] = position;
    QCOMPARE(membersAfter, membersExpected);

    if (messages > 0) {
        // The window remembers its focus widget even while inactive; the application reports one
        // only once the window is active again.
        QCOMPARE(pEdit->window()->focusWidget(), pEdit);
        QVERIFY(reactivate(pEdit->window()));
        QTRY_COMPARE(QApplication::focusWidget(), pEdit);
    }
}

// Each typed text is the box's start-up text plus one digit, such as "0.0215" and "1", so a single
// key produces it.
void TestTyping::outOfRangeBlocksLaterBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("takesEffect");

    // Ambient red is read third: ambient blue and green before it, the rest after it.
    QTest::newRow("ambient blue, read before it, takes effect") << IDC_AMB_B << "0.02151" << true;
    QTest::newRow("ambient green, read before it, takes effect") << IDC_AMB_G << "0.17451" << true;
    QTest::newRow("diffuse blue, read after it, is undone") << IDC_DIFF_B << "0.075681" << false;
    QTest::newRow("specular red, read after it, is undone") << IDC_SPEC_R << "0.6331" << false;
    QTest::newRow("shininess, read after it, is undone") << IDC_SHINE << "76.81" << false;
}

void TestTyping::outOfRangeBlocksLaterBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(bool, takesEffect);

    FormFixture form;
    CVeltoView *pView = form.view();
    MessageBoxCloser closer;
    QLineEdit *pOffending = form.edit(IDC_AMB_R);
    QVERIFY(focusBox(pOffending));
    selectByKeys(pOffending, 0, pOffending->text().size());
    typeKeys(pOffending, "2");
    QCOMPARE(closer.texts.size(), 1);
    QCOMPARE(pView->m_fAmbR, 2.0f);

    const ValueBox &valueBox = ::valueBox(box);
    QLineEdit *pEdit = form.edit(box);
    const QString strBefore = pEdit->text();
    const float fBefore = pView->*valueBox.pValue;
    // Guards the rows: if the start-up material changed, the part typed below would no longer
    // complete the intended text.
    QVERIFY(typed.startsWith(strBefore));
    QVERIFY(focusBox(pEdit));
    selectByKeys(pEdit, strBefore.size(), 0);
    // Only the added digit is sent. A second key would cause another read and raise the message
    // count above 2.
    typeKeys(pEdit, typed.mid(strBefore.size()));

    // Each read stops at ambient red again, so every change brings the message back.
    QCOMPARE(closer.texts.size(), 2);
    // A box after ambient red is not read, so the write that follows shows its unchanged member
    // and removes the digit.
    QCOMPARE(pEdit->text(), takesEffect ? typed : strBefore);
    QCOMPARE(pView->*valueBox.pValue, takesEffect ? typed.toFloat() : fBefore);
    QCOMPARE(pView->m_fAmbR, 2.0f);
    QCOMPARE(pOffending->text(), QStringLiteral("2"));
    QCOMPARE(form.codeText().contains(typed + "f"), takesEffect);
    // The focus goes to the box that stopped the read, not to the one typed into.
    QCOMPARE(pOffending->window()->focusWidget(), pOffending);
}

void TestTyping::otherBoxReadKeepsItsSlider()
{
    // The shininess box shows "1" for the value just below it, its slider at the 0 that the
    // value's truncation gave. A change in another box stores the text's 1, but the
    // shininess slider's position comes from the slider: only the changed box's slider is
    // derived again.
    FormFixture form;
    CVeltoView *pView = form.view();
    // Six significant digits round 0.9999998 to "1", so text and slider position disagree from the
    // start.
    startBoxAt(pView, IDC_SHINE, 0.9999998f, 0);
    QCOMPARE(form.edit(IDC_SHINE)->text(), QStringLiteral("1"));

    QLineEdit *pEdit = form.edit(IDC_DIFF_R);
    QVERIFY(focusBox(pEdit));
    selectByKeys(pEdit, 0, pEdit->text().size());
    typeKeys(pEdit, "1");

    QCOMPARE(pView->m_nDiffRPos, 100);
    QCOMPARE(pView->m_fShine, 1.0f);
    // A position derived from the stored 1 would be 1, so 0 shows that it was left to the slider.
    QCOMPARE(pView->m_nShinePos, 0);
    QCOMPARE(form.bar(IDC_SHINE_BAR)->value(), 0);
}

VELTO_TEST_MAIN(TestTyping)

#include "tst_typing.moc"
