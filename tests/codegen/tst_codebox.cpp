#include "tests/edits/EditInput.h"
#include "tests/slider/ScrollBarInput.h"
#include "tests/support/Expected.h"
#include "tests/support/FormFixture.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// EMERALD's code text with one line exchanged: the whole text that the box must hold.
QString emeraldWith(const char *pszOldLine, const char *pszNewLine)
{
    QString strCode = QString::fromLatin1(kEmeraldCode);
    const QString strOld = QString::fromLatin1(pszOldLine);
    if (!strCode.contains(strOld))
        qFatal("EMERALD has no line %s", pszOldLine);
    return strCode.replace(strOld, QString::fromLatin1(pszNewLine));
}

// Gives the code box the keyboard, the caret at the end of its text, as a click and Ctrl+End
// would; false when the box never gets the focus.
bool focusAtEnd(QPlainTextEdit *pCode)
{
    if (!reactivate(pCode->window()))
        return false;
    pCode->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([pCode]() { return QApplication::focusWidget() == pCode; }))
        return false;
    QTest::keyClick(pCode, Qt::Key_End, Qt::ControlModifier);
    return true;
}

} // namespace

// The code box holds the generated fragment and nothing else after every change: what the
// user typed into it is replaced, and the whole text follows the boxes.
class TestCodeBox : public QObject
{
    Q_OBJECT

private slots:
    void sliderReplacesTypedCode_data();
    void sliderReplacesTypedCode();
    void stepLeavesNothingToUndo();
    void typedValueRebuildsWholeCode_data();
    void typedValueRebuildsWholeCode();
};

void TestCodeBox::sliderReplacesTypedCode_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<ScrollAction>("action");
    QTest::addColumn<QString>("code");

    QTest::newRow("ambient red right arrow") << IDC_AMB_R_BAR << ScrollAction::RightArrow
                                             << emeraldWith("amb[]={0.0215f,", "amb[]={0.03f,");
    QTest::newRow("specular blue page right")
        << IDC_SPEC_B_BAR << ScrollAction::PageRight
        << emeraldWith("0.727811f,0.633f,1.0f", "0.727811f,0.73f,1.0f");
    QTest::newRow("shininess page left")
        << IDC_SHINE_BAR << ScrollAction::PageLeft << emeraldWith("shine=76.8f;", "shine=66.0f;");
}

void TestCodeBox::sliderReplacesTypedCode()
{
    QFETCH(int, bar);
    QFETCH(ScrollAction, action);
    QFETCH(QString, code);

    FormFixture form;
    QPlainTextEdit *pCode = form.codeBox();
    QVERIFY(focusAtEnd(pCode));
    // The box has no ES_WANTRETURN: Ctrl+Enter is the key that breaks its lines.
    QTest::keyClick(pCode, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(pCode, QStringLiteral("my own line"));
    QVERIFY2(form.codeText().endsWith(QStringLiteral("\r\nmy own line")),
             qPrintable(form.codeText()));

    performScrollAction(form.bar(bar), action);

    QCOMPARE(form.codeText(), code);
}

// A step replaces the whole text as a new text does: the user's typing cannot be taken back
// into the new code, even where only a few characters of it changed.
void TestCodeBox::stepLeavesNothingToUndo()
{
    FormFixture form;
    QPlainTextEdit *pCode = form.codeBox();
    QVERIFY(focusAtEnd(pCode));
    QTest::keyClicks(pCode, QStringLiteral("x"));
    QVERIFY(pCode->document()->isUndoAvailable());

    performScrollAction(form.bar(IDC_AMB_R_BAR), ScrollAction::RightArrow);

    QVERIFY(!pCode->document()->isUndoAvailable());
    QVERIFY(!pCode->document()->isRedoAvailable());
    QVERIFY(!pCode->document()->isModified());
    QCOMPARE(pCode->textCursor().position(), 0);
    QCOMPARE(form.codeText(), emeraldWith("amb[]={0.0215f,", "amb[]={0.03f,"));
}

void TestCodeBox::typedValueRebuildsWholeCode_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    QTest::newRow("ambient green digits to 0.5") << IDC_AMB_G << 2 << 4 << "5"
                                                 << "0.5" << emeraldWith("0.1745f", "0.5f");
    QTest::newRow("diffuse blue 1 becomes 1.0")
        << IDC_DIFF_B << 0 << 7 << "1"
        << "1" << emeraldWith("0.61424f,0.07568f", "0.61424f,1.0f");
    QTest::newRow("specular red 0 becomes 0.0")
        << IDC_SPEC_R << 0 << 5 << "0"
        << "0" << emeraldWith("spec[]={0.633f", "spec[]={0.0f");
    QTest::newRow("shininess 128") << IDC_SHINE << 0 << 4 << "128"
                                   << "128" << emeraldWith("76.8f", "128.0f");
}

void TestCodeBox::typedValueRebuildsWholeCode()
{
    QFETCH(int, box);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, code);

    FormFixture form;
    QLineEdit *pEdit = form.edit(box);
    QVERIFY(focusBox(pEdit));
    selectByKeys(pEdit, selectFrom, selectLength);
    typeKeys(pEdit, typed);

    QCOMPARE(pEdit->text(), text);
    QCOMPARE(form.codeText(), code);
}

VELTO_TEST_MAIN(TestCodeBox)

#include "tst_codebox.moc"
