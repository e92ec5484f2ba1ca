#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QLineEdit>
#include <QTest>

// A box that nobody answers must fail the test and be gone, not hold the run until the
// timeout; a box that the test answers itself must not.
class TestMessageBoxWatcher : public QObject
{
    Q_OBJECT

private slots:
    void unexpectedBoxFailsTheTest();
    void expectedBoxIsTheCloserToAnswer();
};

void TestMessageBoxWatcher::unexpectedBoxFailsTheTest()
{
    FormFixture form;

    QEXPECT_FAIL("", "the watcher reports the box that nobody expected", Continue);
    // A change outside an exchange makes the view read the box and complain.
    form.edit(IDC_AMB_R)->setText(QStringLiteral("x"));

    QCOMPARE(form.unexpectedBoxes(), QStringList { QStringLiteral("Please enter a number.") });
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestMessageBoxWatcher::expectedBoxIsTheCloserToAnswer()
{
    FormFixture form;
    MessageBoxCloser closer;

    form.edit(IDC_AMB_R)->setText(QStringLiteral("x"));

    QCOMPARE(closer.texts, QStringList { QStringLiteral("Please enter a number.") });
    QCOMPARE(form.unexpectedBoxes(), QStringList());
}

VELTO_TEST_MAIN(TestMessageBoxWatcher)

#include "tst_messageboxwatcher.moc"
