#include "tests/support/AppFixture.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include "platform/core/FrameworkIds.h"
#include "res/resource.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

// A box or a file dialog that nobody answers must fail the test and be gone, not hold the run
// until the timeout; one that the test answers itself must not.
class TestMessageBoxWatcher : public QObject
{
    Q_OBJECT

private slots:
    void unexpectedBoxFailsTheTest();
    void expectedBoxIsTheCloserToAnswer();
    void unexpectedSaveAsFailsTheTest();
    void expectedSaveAsIsTheTestsToAnswer();
};

namespace {

// Saving the untitled document asks for a name.
void saveUntitled(AppFixture &fixture)
{
    fixture.frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 0), 0);
}

} // namespace

void TestMessageBoxWatcher::unexpectedBoxFailsTheTest()
{
    FormFixture form;

    QEXPECT_FAIL("", "the watcher reports the box that nobody expected", Continue);
    // A change outside an exchange makes the view read the box and complain.
    form.edit(IDC_AMB_R)->setText(QStringLiteral("x"));

    QCOMPARE(form.unexpectedBoxes(), QStringList{ QStringLiteral("Please enter a number.") });
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestMessageBoxWatcher::expectedBoxIsTheCloserToAnswer()
{
    FormFixture form;
    MessageBoxCloser closer;

    form.edit(IDC_AMB_R)->setText(QStringLiteral("x"));

    QCOMPARE(closer.texts, QStringList{ QStringLiteral("Please enter a number.") });
    QCOMPARE(form.unexpectedBoxes(), QStringList());
}

void TestMessageBoxWatcher::unexpectedSaveAsFailsTheTest()
{
    AppFixture fixture;

    QEXPECT_FAIL("", "the watcher reports the dialog that nobody expected", Continue);
    saveUntitled(fixture);

    QCOMPARE(fixture.unexpectedFileDialogs(), QStringList{ QStringLiteral("Save As") });
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Closed as a user's Cancel: nothing was saved.
    QCOMPARE(fixture.title(), QStringLiteral("Untitled - velto"));
}

void TestMessageBoxWatcher::expectedSaveAsIsTheTestsToAnswer()
{
    AppFixture fixture;

    const ModalRun run = runModal([&fixture]() { saveUntitled(fixture); },
                                  [](QDialog *pDialog) { pDialog->reject(); });

    QVERIFY(run.bShown);
    QVERIFY(!run.bLeftOpen);
    QCOMPARE(fixture.unexpectedFileDialogs(), QStringList());
}

VELTO_TEST_MAIN(TestMessageBoxWatcher)

#include "tst_messageboxwatcher.moc"
