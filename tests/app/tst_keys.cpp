#include "platform/window/QtHandle.h"
#include "res/resource.h"
#include "tests/app/ModalAnswer.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace {

// Real input, through the X server.
int xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

} // namespace

class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void editKeysDoNothing_data();
    void editKeysDoNothing();
    void altFOpensTheFileMenuAfterAFrameworkDialog_data();
    void altFOpensTheFileMenuAfterAFrameworkDialog();
};

void TestKeys::editKeysDoNothing_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const int kCtrl = Qt::ControlModifier;
    const int kShift = Qt::ShiftModifier;
    for (const int nBox : { IDC_AMB_R, IDC_CODE }) {
        const QByteArray box = nBox == IDC_CODE ? "code box, " : "value box, ";
        QTest::newRow(box + "Ctrl+C") << nBox << int(Qt::Key_C) << kCtrl;
        QTest::newRow(box + "Ctrl+X") << nBox << int(Qt::Key_X) << kCtrl;
        QTest::newRow(box + "Ctrl+V") << nBox << int(Qt::Key_V) << kCtrl;
        QTest::newRow(box + "Ctrl+Z") << nBox << int(Qt::Key_Z) << kCtrl;
        QTest::newRow(box + "Alt+Backspace")
            << nBox << int(Qt::Key_Backspace) << int(Qt::AltModifier);
        QTest::newRow(box + "Shift+Delete") << nBox << int(Qt::Key_Delete) << kShift;
        QTest::newRow(box + "Ctrl+Insert") << nBox << int(Qt::Key_Insert) << kCtrl;
        QTest::newRow(box + "Shift+Insert") << nBox << int(Qt::Key_Insert) << kShift;
        QTest::newRow(box + "F6") << nBox << int(Qt::Key_F6) << 0;
        QTest::newRow(box + "Shift+F6") << nBox << int(Qt::Key_F6) << kShift;
    }
}

// The keys are the frame's, and no command of theirs has a handler: they neither edit, copy
// nor move anything, also where a box has the focus.
void TestKeys::editKeysDoNothing()
{
    QFETCH(int, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    AppFixture fixture;
    QVERIFY(fixture.started());
    QWidget *pBox = AfxWidget(fixture.view()->GetDlgItem(box));
    QVERIFY(QTest::qWaitForWindowActive(fixture.window()));
    pBox->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), pBox);

    // A typed change first, so that undo would have something to take back.
    auto *pLine = qobject_cast<QLineEdit *>(pBox);
    auto *pPlain = qobject_cast<QPlainTextEdit *>(pBox);
    if (pLine) {
        pLine->selectAll();
        QTest::keyClicks(pLine, QStringLiteral("1"));
        pLine->selectAll();
    } else {
        QTest::keyClicks(pPlain, QStringLiteral("x"));
        pPlain->selectAll();
    }
    const QString strText = pLine ? pLine->text() : pPlain->toPlainText();
    const float fAmbR = fixture.view()->m_fAmbR;
    QApplication::clipboard()->setText(QStringLiteral("0.25"));

    QTest::keyClick(pBox, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();

    QCOMPARE(pLine ? pLine->text() : pPlain->toPlainText(), strText);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0.25"));
    QCOMPARE(fixture.view()->m_fAmbR, fAmbR);
    QCOMPARE(QApplication::focusWidget(), pBox);
    QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
}

void TestKeys::altFOpensTheFileMenuAfterAFrameworkDialog_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Open") << int(Qt::Key_O);
    QTest::newRow("Save As") << int(Qt::Key_S);
    QTest::newRow("Print") << int(Qt::Key_P);
}

// Without a window manager nobody but the program hands the activation back when a modal
// dialog goes; a frame left inactive gives its keys to the focused box, not to its menu bar.
void TestKeys::altFOpensTheFileMenuAfterAFrameworkDialog()
{
    QFETCH(int, key);

    AppFixture fixture;
    QVERIFY(fixture.started());
    QVERIFY(QTest::qWaitForWindowActive(fixture.window()));
    QLineEdit *pBox = fixture.edit(IDC_AMB_R);
    pBox->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), pBox);
    // The user works in the dialog, as a click into it makes it active, and leaves it with Esc.
    bool bDialogActive = false;
    QVERIFY(answerModal<QDialog>(
        [&]() { QTest::keyClick(pBox, static_cast<Qt::Key>(key), Qt::ControlModifier); },
        [&](QDialog *pDialog) {
            pDialog->activateWindow();
            bDialogActive
                = QTest::qWaitFor([pDialog]() { return QApplication::activeWindow() == pDialog; });
            const QPointer<QDialog> pGuard(pDialog);
            xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
            if (!QTest::qWaitFor([&pGuard]() { return !pGuard || !pGuard->isVisible(); }))
                pGuard->reject();
        }));
    QVERIFY(bDialogActive);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The keys as the X server delivers them, with the pointer over the box.
    const QPoint where = pBox->mapToGlobal(pBox->rect().center());
    QCOMPARE(
        xdotool({ QStringLiteral("mousemove"), QString::number(where.x()),
                  QString::number(where.y()), QStringLiteral("key"), QStringLiteral("alt+f") }),
        0);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(pMenu->title(), QStringLiteral("&File"));
    pMenu->close();
    QCOMPARE(pBox->text(), QStringLiteral("0.0215"));
}

VELTO_TEST_MAIN(TestKeys)

#include "tst_keys.moc"
