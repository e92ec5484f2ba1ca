/*
 * Captures the whole screen with the external import program while the form, the
 * predefined-material dialog and the about dialog are showing, and asserts nothing. Each dialog is
 * rejected after its picture, which lets the modal call return and the next step start.
 */
#include "app/AboutDlg.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"
#include <QDialog>
#include <QProcess>
#include <QTest>
class Shots : public QObject
{
    Q_OBJECT
private slots:
    void shots()
    {
        FormFixture form;
        // Leaves the event loop running so the window is painted before the capture.
        QTest::qWait(300);
        QProcess::execute("import", { "-window", "root", "/tmp/x/form.png" });
        runModal([&]() { form.frame()->SendMessage(WM_COMMAND, ID_SELECT_PREDEFINED, 0); },
                 [&](QDialog *p) { QTest::qWait(300); QProcess::execute("import", { "-window", "root", "/tmp/x/material.png" }); p->reject(); });
        runModal([&]() { CAboutDlg dlg; dlg.DoModal(); },
                 [&](QDialog *p) { QTest::qWait(300); QProcess::execute("import", { "-window", "root", "/tmp/x/about.png" }); p->reject(); });
    }
};
VELTO_TEST_MAIN(Shots)
#include "scratch_shots.moc"
