/*
 * Reads the menus of the resources and drives them as bare handles, from a frame's menu bar by
 * mouse, and as tracked pop-ups. TestFrame counts what reaches it, so a test can tell a pop-up
 * that opened from a command that ran. The tests that open a pop-up hand answerPopup a callable
 * that does so, with the title to choose if there is one, and compare the snapshot it returns. A
 * loaded menu is attached to a local CMenu, whose end destroys it.
 */
#include "platform/window/CmdUI.h"
#include "platform/docview/FrameWnd.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/Menu.h"
#include "platform/window/Menu_p.h"
#include "platform/window/QtHandle.h"
#include "platform/core/Resource.h"
#include "preview/DisplaySettings.h"
#include "res/resource.h"
#include "tests/support/MenuNumbers.h"
#include "tests/support/PopupMenu.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A frame of menu 128 that handles Exit, disables and checks About from its update handler
// and knows nothing of "Select predefined...".
class TestFrame : public CFrameWnd
{
public:
    int m_nExits = 0;
    int m_nAbouts = 0;
    int m_nPopupsOpened = 0;

protected:
    void OnExit() { ++m_nExits; }
    void OnAbout() { ++m_nAbouts; }
    // Both settings differ from what the item would have without this handler: OnAbout alone would
    // leave it enabled, and the template leaves it unchecked. So each shows by itself that the
    // update handler ran.
    void OnUpdateAbout(CCmdUI *pCmdUI)
    {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(1);
    }
    void OnInitMenuPopup(CMenu *pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        ++m_nPopupsOpened;
        // The base class must still be called: as in MFC, the frame updates the pop-up's items
        // there, and the enabled and checked titles the tests expect depend on it.
        CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_WM_INITMENUPOPUP()
    ON_COMMAND(ID_APP_EXIT, OnExit)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
    ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateAbout)
END_MESSAGE_MAP()

HMENU loadMenu(int nID)
{
    // Gives null for an id without a menu. The handle belongs to the caller, who attaches it to a
    // CMenu to have it destroyed.
    return LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_MENU), MAKEINTRESOURCE(nID));
}

// Compares the title as written in the resource, with its ampersand: "&File" is found, "File" is
// not. Gives null when no title matches.
QAction *barItem(QMainWindow *pWindow, const QString &strTitle)
{
    const QList<QAction *> actions = pWindow->menuBar()->actions();
    for (QAction *pAction : actions) {
        if (pAction->text() == strTitle)
            return pAction;
    }
    return nullptr;
}

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    void templatesHoldTheirItems_data();
    void templatesHoldTheirItems();
    void menuBarPopupRunsTheUpdateHandlers_data();
    void menuBarPopupRunsTheUpdateHandlers();
    void disabledCommandDoesNotRun();
    void frameOfAMenuWithoutKeys();
    void enableByCommandSearchesThePopupsAndLeavesOtherMenusAlone();
    void trackedPopupTellsItsOwner();
    void trackedPopupNeedsAnOwner();
    void destroyedMenuIsNoMenu();
};

// The popup column is a position in the bar, counted from 0, and ids lists that pop-up's entries
// from top to bottom. Popup 1 of the main menu is thus "Material", with the single command 32775.
void TestMenus::templatesHoldTheirItems_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("popup");
    QTest::addColumn<QList<uint>>("ids");

    QTest::newRow("main menu, File") << IDR_MAINFRAME << QStringList{ "&File", "Material", "&Help" }
                                     << 0 << QList<uint>{ ID_APP_EXIT };
    QTest::newRow("main menu, Material")
        << IDR_MAINFRAME << QStringList{ "&File", "Material", "&Help" } << 1
        << QList<uint>{ 32775 };
    QTest::newRow("main menu, Help") << IDR_MAINFRAME << QStringList{ "&File", "Material", "&Help" }
                                     << 2 << QList<uint>{ ID_APP_ABOUT };
    // Separators take up positions too: of these ten entries, numbers 2 and 6 are separators, and
    // 32778 stands at position 1.
    QTest::newRow("display menu, separators as 0")
        << kDisplayMenu << QStringList{ "tull" } << 0
        << QList<uint>{ 32779, 32778, 0, 32777, 32776, 32784, 0, 32785, 32786, 32787 };
}

void TestMenus::templatesHoldTheirItems()
{
    QFETCH(int, menu);
    QFETCH(QStringList, titles);
    QFETCH(int, popup);
    QFETCH(QList<uint>, ids);

    CMenu bar;
    QVERIFY(bar.Attach(loadMenu(menu)));
    QStringList actualTitles;
    for (QAction *pAction : AfxMenu(bar.m_hMenu)->actions())
        actualTitles << pAction->text();
    QCOMPARE(actualTitles, titles);
    // An entry that opens a pop-up has no command id of its own, and the answer is -1 as an
    // unsigned number.
    QCOMPARE(GetMenuItemID(bar.m_hMenu, popup), 0xFFFFFFFFu);

    CMenu *pPopup = bar.GetSubMenu(popup);
    QVERIFY(pPopup);
    QList<uint> actualIds;
    for (int i = 0; i < GetMenuItemCount(pPopup->m_hMenu); ++i)
        actualIds << GetMenuItemID(pPopup->m_hMenu, i);
    QCOMPARE(actualIds, ids);
    // Nothing is checked or greyed in the resources themselves.
    for (QAction *pAction : AfxMenu(pPopup->m_hMenu)->actions()) {
        QVERIFY(!pAction->isChecked());
        QVERIFY(pAction->isEnabled());
    }
    // The count of titles is one past the last position: 3 for the main menu, whose pop-ups are 0
    // to 2.
    QVERIFY(!bar.GetSubMenu(static_cast<int>(titles.size())));
}

void TestMenus::menuBarPopupRunsTheUpdateHandlers_data()
{
    QTest::addColumn<QString>("popup");
    QTest::addColumn<bool>("autoEnable");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("checked");

    QTest::newRow("a command with a handler is enabled")
        << "&File" << true << QStringList{ "E&xit" } << QStringList{};
    // About has a command handler, which alone would enable it. It is missing from the enabled
    // titles and present in the checked ones because OnUpdateAbout has the last word.
    QTest::newRow("the update handler decides over the handler")
        << "&Help" << true << QStringList{} << QStringList{ "&About velto..." };
    QTest::newRow("a command nobody handles is disabled")
        << "Material" << true << QStringList{} << QStringList{};
    // Same pop-up as in the row above, with m_bAutoMenuEnable off: the item keeps the enabled
    // state it has in the template although no handler exists.
    QTest::newRow("without automatic enabling it stays as it was")
        << "Material" << false << QStringList{ "Select predefined..." } << QStringList{};
}

void TestMenus::menuBarPopupRunsTheUpdateHandlers()
{
    QFETCH(QString, popup);
    QFETCH(bool, autoEnable);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, checked);

    // On the heap because a frame deletes itself once its window is destroyed, as in MFC.
    // DestroyWindow at the end therefore frees it, and pFrame must not be used after that.
    auto *pFrame = new TestFrame;
    QVERIFY(pFrame->LoadFrame(IDR_MAINFRAME));
    // Must be set before the click, since the items are updated while the pop-up opens.
    pFrame->m_bAutoMenuEnable = autoEnable ? TRUE : FALSE;
    auto *pWindow = qobject_cast<QMainWindow *>(AfxWidget(pFrame));
    QCOMPARE(pWindow->windowTitle(), QStringLiteral("velto"));
    pFrame->ShowWindow(SW_SHOW);
    // The click below is aimed by the bar's geometry, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));

    QAction *pItem = barItem(pWindow, popup);
    QVERIFY(pItem);
    QMenuBar *pBar = pWindow->menuBar();
    const PopupSnapshot snapshot = answerPopup([&]() {
        QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pItem).center());
    });
    QVERIFY(snapshot.bShown);
    QCOMPARE(pFrame->m_nPopupsOpened, 1);
    QCOMPARE(snapshot.enabled, enabled);
    QCOMPARE(snapshot.checked, checked);
    pFrame->DestroyWindow();
}

void TestMenus::disabledCommandDoesNotRun()
{
    auto *pFrame = new TestFrame;
    QVERIFY(pFrame->LoadFrame(IDR_MAINFRAME));
    auto *pWindow = qobject_cast<QMainWindow *>(AfxWidget(pFrame));
    pFrame->ShowWindow(SW_SHOW);
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));

    // About is disabled by its update handler, whoever sends it; Exit is not.
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    // No pop-up has been opened yet, so the refusal cannot come from a greyed item: the update
    // handler is asked when the command itself arrives.
    QCOMPARE(pFrame->m_nAbouts, 0);

    QMenuBar *pBar = pWindow->menuBar();
    const PopupSnapshot snapshot = answerPopup(
        [&]() {
            QTest::mouseClick(pBar, Qt::LeftButton, {},
                              pBar->actionGeometry(barItem(pWindow, "&File")).center());
        },
        QStringLiteral("E&xit"));
    QVERIFY(snapshot.bChosen);
    // Waits for the count, as a command chosen from the bar need not have arrived when answerPopup
    // returns. The tracked pop-up is held to a stricter rule further down.
    QTRY_COMPARE(pFrame->m_nExits, 1);
    pFrame->DestroyWindow();
}

// A resource with a menu and no key table gives a frame with that menu and no keys.
void TestMenus::frameOfAMenuWithoutKeys()
{
    auto *pFrame = new TestFrame;
    QVERIFY(pFrame->LoadFrame(kDisplayMenu));
    auto *pWindow = qobject_cast<QMainWindow *>(AfxWidget(pFrame));
    QVERIFY(pWindow);
    // The display menu's bar has one title, so anything more would have come from another menu.
    QCOMPARE(pWindow->menuBar()->actions().size(), 1);
    QVERIFY(barItem(pWindow, QStringLiteral("tull")));
    pFrame->DestroyWindow();
}

void TestMenus::enableByCommandSearchesThePopupsAndLeavesOtherMenusAlone()
{
    CMenu display;
    QVERIFY(display.Attach(loadMenu(kDisplayMenu)));
    // Position 1 of the pop-up, the entry with id 32778 in the template rows. The action is kept
    // to see the effect of the calls by id.
    QAction *pFlat = AfxMenu(display.GetSubMenu(0)->m_hMenu)->actions().at(1);

    // The handle is the bar's while the item lies in its pop-up, so the search has to go down a
    // level. The return value is the state before the call: enabled here, greyed in the second
    // call, which undoes the first.
    QCOMPARE(EnableMenuItem(display.m_hMenu, ID_FLAT, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    QVERIFY(!pFlat->isEnabled());
    QCOMPARE(EnableMenuItem(display.m_hMenu, ID_FLAT, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    QVERIFY(pFlat->isEnabled());

    CMenu main;
    QVERIFY(main.Attach(loadMenu(IDR_MAINFRAME)));
    CMenu *pFile = main.GetSubMenu(0);
    QAction *pExit = AfxMenu(pFile->m_hMenu)->actions().at(0);
    // Disabled by hand so that a call that enabled the wrong item would show: the calls below ask
    // for MF_ENABLED and must leave Exit as it is.
    pExit->setEnabled(false);
    // The File pop-up has no such id. The answer is the error value, and the count of 1 shows that
    // no entry was added for it.
    QCOMPARE(EnableMenuItem(pFile->m_hMenu, ID_FLAT, MF_BYCOMMAND | MF_ENABLED), 0xFFFFFFFFu);
    QCOMPARE(AfxMenu(pFile->m_hMenu)->actions().size(), 1);
    QVERIFY(!pExit->isEnabled());
    // Position 5 lies beyond the single entry, which is at position 0.
    QCOMPARE(EnableMenuItem(pFile->m_hMenu, 5, MF_BYPOSITION | MF_ENABLED), 0xFFFFFFFFu);
}

void TestMenus::trackedPopupTellsItsOwner()
{
    auto *pFrame = new TestFrame;
    QVERIFY(pFrame->LoadFrame(IDR_MAINFRAME));
    pFrame->ShowWindow(SW_SHOW);
    QVERIFY(QTest::qWaitForWindowExposed(AfxWidget(pFrame)));

    // A menu loaded apart from the frame's own bar. Its command reaches the frame because the
    // frame is passed as owner.
    CMenu main;
    QVERIFY(main.Attach(loadMenu(IDR_MAINFRAME)));
    CMenu *pFile = main.GetSubMenu(0);
    // Tracking takes screen coordinates, and the snapshot's corner is compared with this same
    // point.
    const QPoint where = AfxWidget(pFrame)->mapToGlobal(QPoint(40, 60));
    const PopupSnapshot snapshot = answerPopup(
        [&]() {
            // A QCOMPARE that fails in here leaves the lambda, not the test function, which goes
            // on after answerPopup.
            QCOMPARE(pFile->TrackPopupMenu(TPM_RIGHTBUTTON, where.x(), where.y(), pFrame), TRUE);
            // The command has arrived by the time the call returns.
            QCOMPARE(pFrame->m_nExits, 1);
        },
        QStringLiteral("E&xit"));
    QCOMPARE(pFrame->m_nPopupsOpened, 1);
    QCOMPARE(snapshot.topLeft, where);
    QCOMPARE(snapshot.enabled, QStringList{ "E&xit" });
    QVERIFY(snapshot.bChosen);

    // Closed without a choice: the owner is told of the opening and nothing else.
    const PopupSnapshot closed = answerPopup(
        [&]() { pFile->TrackPopupMenu(TPM_RIGHTBUTTON, where.x(), where.y(), pFrame); });
    QVERIFY(closed.bShown);
    QCOMPARE(pFrame->m_nPopupsOpened, 2);
    // Still 1 from the first round, while the openings went from 1 to 2.
    QCOMPARE(pFrame->m_nExits, 1);
    pFrame->DestroyWindow();
}

void TestMenus::trackedPopupNeedsAnOwner()
{
    CMenu main;
    QVERIFY(main.Attach(loadMenu(IDR_MAINFRAME)));
    // Without an owner the call refuses at once instead of waiting for a choice, which is why no
    // answerPopup is needed around it.
    QCOMPARE(main.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, nullptr), FALSE);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestMenus::destroyedMenuIsNoMenu()
{
    QVERIFY(!loadMenu(999));
    // A string of digits is a resource name, not a number; MAKEINTRESOURCE is what makes an id.
    QVERIFY(!LoadMenuA(AfxFindResourceHandle("131", RT_MENU), "131"));

    const HMENU hMenu = loadMenu(kDisplayMenu);
    // Taken before the menu is destroyed, so that the old handle can be tried afterwards.
    const HMENU hPopup = GetSubMenu(hMenu, 0);
    QVERIFY(CMenu::FromHandle(hPopup));
    {
        CMenu menu;
        QVERIFY(menu.Attach(hMenu));
    }
    // The local object took its menu, and the pop-up inside it, with it.
    QCOMPARE(GetMenuItemCount(hMenu), -1);
    QCOMPARE(GetMenuItemCount(hPopup), -1);
    QVERIFY(!CMenu::FromHandle(hPopup));
    QCOMPARE(DestroyMenu(hMenu), FALSE);
    // A dead handle gives the same error value as an id that is not found.
    QCOMPARE(EnableMenuItem(hPopup, ID_FLAT, MF_BYCOMMAND), 0xFFFFFFFFu);
}

VELTO_TEST_MAIN(TestMenus)

#include "tst_menus.moc"
