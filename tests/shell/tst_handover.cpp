#include "platform/window/Menu.h"
#include "platform/window/QtHandle.h"
#include "platform/core/Resource.h"
#include "platform/shell/ShellOpen.h"
#include "platform/shell/ShellOpen_p.h"
#include "res/resource.h"
#include "tests/support/AppFixture.h"
#include "tests/support/HandOverThread.h"
#include "tests/support/MenuNumbers.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A wait tick sees the loop gone and a quiet one after it opens: three looks are past both.
constexpr int kLooksAtTheHeld = 3;

const int g_boxes[] = { IDC_AMB_R,  IDC_AMB_G,  IDC_AMB_B,  IDC_DIFF_R, IDC_DIFF_G,
                        IDC_DIFF_B, IDC_SPEC_R, IDC_SPEC_G, IDC_SPEC_B, IDC_SHINE };

QStringList boxTexts(const AppFixture &app)
{
    QStringList texts;
    for (int nID : g_boxes)
        texts << (app.edit(nID) ? app.edit(nID)->text() : QString());
    return texts;
}

// Runs open, which shows a pop-up menu and runs its loop, calls interact while the menu is
// up, then closes it.
bool whilePopupOpen(const std::function<void()> &open,
                    const std::function<void(QWidget *)> &interact)
{
    bool bShown = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        QPointer<QMenu> pMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!pMenu || !pMenu->isVisible())
            return;
        timer.stop();
        bShown = true;
        interact(pMenu);
        if (pMenu)
            pMenu->close();
    });
    timer.start();
    open();
    timer.stop();
    return bShown;
}

} // namespace

// A file handed to the running editor while the user is in a modal dialog or a pop-up menu
// waits until it closes: nothing changes under it, and the editor is not lifted above it.
class TestHandOver : public QObject
{
    Q_OBJECT

private slots:
    void waitsForTheModalLoop_data();
    void waitsForTheModalLoop();
};

void TestHandOver::waitsForTheModalLoop_data()
{
    QTest::addColumn<QString>("modal");
    QTest::newRow("preset dialog") << QStringLiteral("dialog");
    QTest::newRow("display menu") << QStringLiteral("display menu");
    // Opened from the menu bar a menu runs no loop of its own: the opening waits a tick more.
    QTest::newRow("menu bar menu") << QStringLiteral("menu bar");
}

void TestHandOver::waitsForTheModalLoop()
{
    QFETCH(QString, modal);
    const bool bMenu = modal != QLatin1String("dialog");
    QTemporaryDir files;
    const QByteArray file = QFile::encodeName(files.filePath(QStringLiteral("handed over.mat")));
    {
        QFile create(QFile::decodeName(file));
        QVERIFY(create.open(QIODevice::WriteOnly));
    }
    AppFixture app;
    QVERIFY(app.started());
    const QStringList emerald = boxTexts(app); // a new document's form
    // The form as the user left it: another material.
    app.view()->ApplyPreset(5);
    app.view()->UpdateData(FALSE);
    app.view()->Refresh();
    const QStringList edited = boxTexts(app);
    QVERIFY(edited != emerald);
    const QString strTitle = app.title();

    bool bAnswered = false;
    const auto handOverUnderIt = [&](QWidget *pModal) {
        HandOverThread handOver(file);
        QTRY_VERIFY(handOver.done());
        bAnswered = handOver.result();
        // Answered, so queued. The held opening must not come, by the time the server has
        // looked at it again and again, each look one that would open it had the loop gone
        // (an opening ends the looks).
        const int nTicks = AfxShellOpenWaitTicks();
        QTRY_VERIFY(AfxShellOpenWaitTicks() >= nTicks + kLooksAtTheHeld || app.title() != strTitle);
        QCOMPARE(app.title(), strTitle);
        QCOMPARE(boxTexts(app), edited);
        QVERIFY(pModal->isVisible());
        if (!bMenu) {
            QCOMPARE(QApplication::activeModalWidget(), pModal);
            QCOMPARE(QApplication::activeWindow(), pModal);
        }
    };
    if (modal == QLatin1String("menu bar")) {
        QMenuBar *pBar = app.window()->menuBar();
        QAction *pFile = pBar->actions().value(0);
        QVERIFY(pFile && pFile->menu());
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                          pBar->actionGeometry(pFile).center());
        QTRY_VERIFY(pFile->menu()->isVisible());
        handOverUnderIt(pFile->menu());
        QTest::keyClick(pFile->menu(), Qt::Key_Escape);
        QTRY_VERIFY(!pFile->menu()->isVisible());
    } else if (bMenu) {
        CMenu display;
        display.Attach(LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(kDisplayMenu), RT_MENU),
                                 MAKEINTRESOURCE(kDisplayMenu)));
        const QPoint where = app.window()->mapToGlobal(QPoint(50, 50));
        QVERIFY(whilePopupOpen(
            [&]() {
                display.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, where.x(), where.y(),
                                                      app.frame());
            },
            handOverUnderIt));
    } else {
        const ModalRun run
            = runModal([&]() { app.frame()->SendMessage(WM_COMMAND, kSelectPredefined, 0); },
                       [&](QDialog *pDialog) {
                           handOverUnderIt(pDialog);
                           QTest::keyClick(pDialog->focusWidget(), Qt::Key_Escape);
                       });
        QVERIFY(run.bShown);
        QVERIFY(!run.bLeftOpen);
    }
    QVERIFY(bAnswered);
    // Closed: the file opens, as a new document with a new document's form.
    QTRY_COMPARE(app.title(), QStringLiteral("handed over.mat - velto"));
    QCOMPARE(boxTexts(app), emerald);
}

VELTO_TEST_MAIN(TestHandOver)
#include "tst_handover.moc"
