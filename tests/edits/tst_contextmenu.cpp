/*
 * Puts the form's boxes through their context menus and compares text, value, slider position,
 * message count and code line with what a table row expects. One test builds a fresh form per row,
 * prepares value, typed digit, clipboard and selection in that order, and then picks the menu
 * item. The other starts the application with its frame, reads the labels in the menu and then
 * uses two of the items. The clipboard outlives a row, so each row that pastes sets it first.
 */
#include "tests/edits/EditInput.h"
#include "platform/window/QtHandle.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

// Cut, paste, undo and delete from a box's own menu change its text as typing does, and the
// view must hear of each.
class TestContextMenu : public QObject
{
    Q_OBJECT

private slots:
    void menuItemChangesBox_data();
    void menuItemChangesBox();
    void menuShowsNoKeyTheFormTakes_data();
    void menuShowsNoKeyTheFormTakes();
};

// A null clipboard text leaves the clipboard alone, an empty "typed" skips the typing, and a
// selectLength of 0 just places the caret. Expected positions are the colour value times 100, or
// the shininess itself, with the fraction cut off: 0.633 gives 63 and 76.8 gives 76.
void TestContextMenu::menuItemChangesBox_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<float>("startValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("code");

    QTest::newRow("pasted 0.50 becomes 0.5")
        << IDC_AMB_R << 0.0215f << "" << 0 << 6 << "0.50"
        << "&Paste"
        << "0.5" << 0.5f << 50 << 0 << "GLfloat amb[]={0.5f,0.1745f,0.0215f,1.0f};";
    QTest::newRow("pasted 0.3 gives 30")
        << IDC_DIFF_R << 0.07568f << "" << 0 << 7 << "0.3"
        << "&Paste"
        << "0.3" << 0.3f << 30 << 0 << "GLfloat diff[]={0.3f,0.61424f,0.07568f,1.0f};";
    QTest::newRow("pasted 100.0 into shininess becomes 100")
        << IDC_SHINE << 76.8f << "" << 0 << 4 << "100.0"
        << "&Paste"
        << "100" << 100.0f << 100 << 0 << "GLfloat shine=100.0f;";
    // A classic edit control holds a text up to its NUL, and so does the box: it shows what
    // the program reads from it.
    QTest::newRow("pasted text ends at a NUL")
        << IDC_AMB_R << 0.0215f << "" << 0 << 6 << QString::fromLatin1("0.5\0abc", 7) << "&Paste"
        << "0.5" << 0.5f << 50 << 0 << "GLfloat amb[]={0.5f,0.1745f,0.0215f,1.0f};";
    // The caret stands behind "0.52", so the pasted "9" lands after the NUL and is dropped with
    // it, without a message. The position is 51, not 52, because 0.52f lies just below 0.52 and
    // its hundredfold is cut.
    QTest::newRow("pasted NUL behind the digits leaves them")
        << IDC_SPEC_G << 0.52f << "" << 4 << 0
        << QString::fromLatin1("\0"
                               "9",
                               2)
        << "&Paste"
        << "0.52" << 0.52f << 51 << 0 << "GLfloat spec[]={0.633f,0.52f,0.633f,1.0f};";
    // The literal is split because "\064" would be read as one octal escape, the digit 4; the
    // length 3 keeps the NUL and both digits. An empty box holds no number, so one message appears
    // and 76.8 returns.
    QTest::newRow("pasted text that begins with a NUL is an empty box")
        << IDC_SHINE << 76.8f << "" << 0 << 4
        << QString::fromLatin1("\0"
                               "64",
                               3)
        << "&Paste"
        << "76.8" << 76.8f << 76 << 1 << "GLfloat shine=76.8f;";
    QTest::newRow("cut of the last digit")
        << IDC_SPEC_G << 0.52f << "" << 3 << 1 << QString() << "Cu&t"
        << "0.5" << 0.5f << 50 << 0 << "GLfloat spec[]={0.633f,0.5f,0.633f,1.0f};";
    QTest::newRow("cut of the whole text is restored")
        << IDC_SPEC_R << 0.633f << "" << 0 << 5 << QString() << "Cu&t"
        << "0.633" << 0.633f << 63 << 1 << "GLfloat spec[]={0.633f,0.727811f,0.633f,1.0f};";
    QTest::newRow("delete of the last digit")
        << IDC_DIFF_B << 0.52f << "" << 3 << 1 << QString() << "Delete"
        << "0.5" << 0.5f << 50 << 0 << "GLfloat diff[]={0.07568f,0.61424f,0.5f,1.0f};";
    // Typing turns "0.5" into "0.52"; Undo must take back just the "2", and the view must read 0.5
    // again.
    QTest::newRow("undo of a typed digit")
        << IDC_AMB_G << 0.5f << "2" << 4 << 0 << QString() << "&Undo"
        << "0.5" << 0.5f << 50 << 0 << "GLfloat amb[]={0.0215f,0.5f,0.0215f,1.0f};";
    QTest::newRow("undo of a typed digit in shininess")
        << IDC_SHINE << 6.0f << "4" << 2 << 0 << QString() << "&Undo"
        << "6" << 6.0f << 6 << 0 << "GLfloat shine=6.0f;";
}

// Runs one row: the start state is made first, the menu item is chosen once, and the view's
// members, the slider and the code text must then all agree with the box.
void TestContextMenu::menuItemChangesBox()
{
    QFETCH(int, box);
    QFETCH(float, startValue);
    QFETCH(QString, typed);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(float, value);
    QFETCH(int, position);
    QFETCH(int, messages);
    QFETCH(QString, code);

    FormFixture form;
    CVeltoView *pView = form.view();
    // The local name hides the function from here on, its own initializer included, hence the
    // "::".
    const ValueBox &valueBox = ::valueBox(box);
    startBoxAt(pView, box, startValue);

    QLineEdit *pEdit = form.edit(box);
    QVERIFY(focusBox(pEdit));
    if (!typed.isEmpty()) {
        // The typed digit is read at once; the undo below has to bring the old value back.
        QTest::keyClick(pEdit, Qt::Key_End);
        typeKeys(pEdit, typed);
        // An Undo row expects its start value at the end, so it would also pass if the digit had
        // never arrived; these two checks rule that out.
        QVERIFY(pEdit->text().endsWith(typed));
        QVERIFY(pView->*valueBox.pValue != startValue);
    }
    // Null and empty differ here: rows for Cut, Delete and Undo pass QString() and leave the
    // clipboard as it was.
    if (!clipboard.isNull())
        QGuiApplication::clipboard()->setText(clipboard);
    selectByKeys(pEdit, selectFrom, selectLength);

    // Created after the preparatory typing and before the menu opens, so its count covers just
    // what the chosen item brings up.
    MessageBoxCloser closer;
    QVERIFY(chooseFromContextMenu(pEdit, item));

    QCOMPARE(closer.texts.size(), messages);
    QCOMPARE(pEdit->text(), text);
    QCOMPARE(pView->*valueBox.pValue, value);
    QCOMPARE(pView->*valueBox.pPos, position);
    QScrollBar *pBar = form.bar(valueBox.nBar);
    // A scroll bar clamps its value to its range while the view's member is not clamped, so the
    // expected position is clamped the same way before comparing.
    QCOMPARE(pBar->value(), qBound(pBar->minimum(), position, pBar->maximum()));
    QVERIFY2(form.codeText().contains(code + "\r\n"), qPrintable(form.codeText()));
}

void TestContextMenu::menuShowsNoKeyTheFormTakes_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("edit box") << IDC_AMB_R;
    QTest::newRow("code box") << IDC_CODE;
}

void TestContextMenu::menuShowsNoKeyTheFormTakes()
{
    QFETCH(int, box);
    // The editor's own frame, with its accelerator table.
    AppFixture app;
    QVERIFY(app.started());
    QWidget *pBox = AfxWidget(app.view()->GetDlgItem(box));
    QVERIFY(pBox);
    // Both boxes pop their menu up and return.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            pBox->mapToGlobal(QPoint(5, 5)));
    // A scroll area takes mouse and context menu events through its viewport, a line edit
    // directly; the cast yields null for the latter.
    auto *pScroll = qobject_cast<QAbstractScrollArea *>(pBox);
    QApplication::sendEvent(pScroll ? pScroll->viewport() : pBox, &event);
    auto *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(pMenu);
    // Qt shows an item's key after a tab in its text.
    QHash<QString, QString> shortcuts;
    for (const QAction *pAction : pMenu->actions()) {
        // Separators carry no label. For the others, the part before the tab becomes the key and
        // the rest the value, which is empty when the item shows no shortcut.
        if (!pAction->isSeparator())
            shortcuts.insert(pAction->text().section(QLatin1Char('\t'), 0, 0),
                             pAction->text().section(QLatin1Char('\t'), 1));
    }
    // The labels are copied by now, and the popup must be gone before the menu is opened again
    // below.
    pMenu->close();
    // Ctrl+Z, Ctrl+X, Ctrl+C and Ctrl+V are the frame's, and do nothing in the form.
    for (const char *pszItem : { "&Undo", "Cu&t", "&Copy", "&Paste" }) {
        // Checked first because value() also returns an empty string for an item that is missing.
        QVERIFY2(shortcuts.contains(QString::fromLatin1(pszItem)), pszItem);
        QVERIFY2(shortcuts.value(QString::fromLatin1(pszItem)).isEmpty(), pszItem);
    }
    // A key the frame leaves to the box is still shown.
    QCOMPARE(shortcuts.value(QStringLiteral("Select All")),
             QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));

    // The items themselves still work.
    QGuiApplication::clipboard()->clear();
    auto *pArea = qobject_cast<QAbstractScrollArea *>(pBox);
    QWidget *pTarget = pArea ? pArea->viewport() : pBox;
    // Copy needs a selection, so Select All comes first; with the clipboard cleared above, any
    // text found afterwards comes from this Copy.
    QVERIFY(chooseFromContextMenu(pTarget, QPoint(5, 5), QStringLiteral("Select All")));
    QVERIFY(chooseFromContextMenu(pTarget, QPoint(5, 5), QStringLiteral("&Copy")));
    QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
}

VELTO_TEST_MAIN(TestContextMenu)

#include "tst_contextmenu.moc"
