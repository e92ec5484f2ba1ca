#include "platform/QtHandle.h"
#include "res/resource.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestMain.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void editKeysDoNothing_data();
    void editKeysDoNothing();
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
        QTest::newRow(box + "Alt+Backspace") << nBox << int(Qt::Key_Backspace) << int(Qt::AltModifier);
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

VELTO_TEST_MAIN(TestKeys)

#include "tst_keys.moc"
