/*
 * Checks which handler a command ends at when it goes through the message maps: first the frame's
 * active view, from its own class up to its base classes, then the frame, then the application.
 * The handlers write their names into g_strHandler and the tests compare that string, so it has to
 * be cleared before a command is sent, or an unhandled one would show the last name. The objects
 * live on the stack and no test creates a window.
 */
#include "platform/docview/FrameWnd.h"
#include "platform/docview/View.h"
#include "platform/docview/WinApp.h"

#include <QTest>

namespace {

constexpr UINT kViewCommand = 100;
constexpr UINT kFrameCommand = 101;
constexpr UINT kAppCommand = 102;
// Stands in four maps, those of both view classes, the frame and the application, so the name
// written tells which was asked first.
constexpr UINT kSharedCommand = 103;
constexpr UINT kBaseCommand = 104;
// Must stay out of the four maps and out of the range 110 to 113, or the row for an unhandled
// command loses its sense.
constexpr UINT kUnknownCommand = 105;
constexpr int kBoxId = 200;
// The frame's range, with a command of its own inside it.
constexpr UINT kRangeFirst = 110;
constexpr UINT kRangeOwnCommand = 111;
// Belongs to the range: 113 is handled and 114 is not.
constexpr UINT kRangeLast = 113;

// Who handled the last message; the handlers below only write their name here.
QString g_strHandler;

class TestBaseView : public CView
{
protected:
    void OnBaseCommand() { g_strHandler = QStringLiteral("base view"); }
    void OnShared() { g_strHandler = QStringLiteral("base view shared"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestBaseView, CView)
    ON_COMMAND(kBaseCommand, OnBaseCommand)
    ON_COMMAND(kSharedCommand, OnShared)
END_MESSAGE_MAP()

class TestView : public TestBaseView
{
protected:
    void OnViewCommand() { g_strHandler = QStringLiteral("view"); }
    void OnSharedHere() { g_strHandler = QStringLiteral("view shared"); }
    void OnBoxChange() { g_strHandler = QStringLiteral("view box change"); }
    // Objects on the stack must not delete themselves.
    void PostNcDestroy() override {}

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestView, TestBaseView)
    ON_COMMAND(kViewCommand, OnViewCommand)
    ON_COMMAND(kSharedCommand, OnSharedHere)
    ON_EN_CHANGE(kBoxId, OnBoxChange)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd
{
protected:
    void OnFrameCommand() { g_strHandler = QStringLiteral("frame"); }
    void OnShared() { g_strHandler = QStringLiteral("frame shared"); }
    void OnRangeOwn() { g_strHandler = QStringLiteral("frame range's own"); }
    // One handler serves the whole range and is given the id, which it writes down: 113 gives
    // "frame range 113".
    void OnRange(UINT nID) { g_strHandler = QStringLiteral("frame range %1").arg(nID); }
    void PostNcDestroy() override {}

    DECLARE_MESSAGE_MAP()
};

// Order matters here: entries are tried from the top. With the range before it, 111 would end in
// OnRange as "frame range 111" and OnRangeOwn would not run.
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(kFrameCommand, OnFrameCommand)
    ON_COMMAND(kSharedCommand, OnShared)
    ON_COMMAND(kRangeOwnCommand, OnRangeOwn)
    ON_COMMAND_RANGE(kRangeFirst, kRangeLast, OnRange)
END_MESSAGE_MAP()

class TestApp : public CWinApp
{
protected:
    void OnAppCommand() { g_strHandler = QStringLiteral("app"); }
    void OnShared() { g_strHandler = QStringLiteral("app shared"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(kAppCommand, OnAppCommand)
    ON_COMMAND(kSharedCommand, OnShared)
END_MESSAGE_MAP()

} // namespace

class TestMessageMaps : public QObject
{
    Q_OBJECT

private slots:
    void commandRouting_data();
    void commandRouting();
    void notificationNeedsItsCode();
};

void TestMessageMaps::commandRouting_data()
{
    QTest::addColumn<uint>("command");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("handled");

    QTest::newRow("the view's own command") << kViewCommand << QStringLiteral("view") << true;
    QTest::newRow("a command of the view's base class")
        << kBaseCommand << QStringLiteral("base view") << true;
    QTest::newRow("the derived map wins over its base and over the frame")
        << kSharedCommand << QStringLiteral("view shared") << true;
    QTest::newRow("a command the view lacks reaches the frame")
        << kFrameCommand << QStringLiteral("frame") << true;
    QTest::newRow("a command only the application knows")
        << kAppCommand << QStringLiteral("app") << true;
    QTest::newRow("a command nobody handles") << kUnknownCommand << QString() << false;
    QTest::newRow("a range's first command, with its id")
        << kRangeFirst << QStringLiteral("frame range 110") << true;
    QTest::newRow("a range's last command, with its id")
        << kRangeLast << QStringLiteral("frame range 113") << true;
    QTest::newRow("an entry of its own before the range wins over it")
        << kRangeOwnCommand << QStringLiteral("frame range's own") << true;
    QTest::newRow("just past the range") << kRangeLast + 1 << QString() << false;
}

void TestMessageMaps::commandRouting()
{
    QFETCH(uint, command);
    QFETCH(QString, handler);
    QFETCH(bool, handled);

    // Not passed to anything below: constructing it makes it the application the frame turns to,
    // as in MFC. Without it, 102 would have no handler.
    TestApp app;
    TestFrame frame;
    TestView view;
    frame.SetActiveView(&view);
    g_strHandler.clear();

    // Code 0 stands for a plain command. The comparison turns the BOOL into a bool, the type of
    // the handled column.
    QCOMPARE(frame.OnCmdMsg(command, 0) != FALSE, handled);
    QCOMPARE(g_strHandler, handler);

    // A menu command arrives as WM_COMMAND with no control and takes the same road.
    g_strHandler.clear();
    // The low word carries the id and the high word the code, 0 again. The name alone is compared
    // here, and it stays empty for 105 and 114.
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    QCOMPARE(g_strHandler, handler);
}

void TestMessageMaps::notificationNeedsItsCode()
{
    TestView view;
    g_strHandler.clear();

    // The same id as a plain command is not the box's change notification.
    QCOMPARE(view.OnCmdMsg(kBoxId, 0), FALSE);
    QCOMPARE(g_strHandler, QString());
    // The id is the same as before; the code alone makes the entry match.
    QCOMPARE(view.OnCmdMsg(kBoxId, static_cast<int>(EN_CHANGE)), TRUE);
    QCOMPARE(g_strHandler, QStringLiteral("view box change"));
}

QTEST_APPLESS_MAIN(TestMessageMaps)

#include "tst_messagemaps.moc"
