/*
 * Checks how a command line is divided between Qt's options and the program's own words, first on
 * CQtOptions alone and then on the built program, run as a process of its own. Both halves come
 * back as an argument count and vector that can be passed on like those of main. Options about the
 * editor's look, such as style or title, go into neither half and are counted as notes; an option
 * whose value is missing gives an error.
 */
#include "platform/docview/QtOptions.h"
#include "tests/support/CommandWords.h"
#include "tests/support/HeadlessRun.h"

#include <QTest>

class QtOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void editorStartsOnANamedPlatformAndKeepsItsStyle();
};

namespace {

// Leaves out argv[0], the program's name, so that the result can be compared with a row's words.
// The name is checked apart in split().
QStringList listOf(int argc, char **argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace

void QtOptionsTest::split_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("qt");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<int>("notes");
    QTest::addColumn<bool>("choosesPlatform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("error");

    const QStringList none;
    QTest::newRow("platform before a file")
        << QStringList{ "-platform", "wayland", "file.mat" }
        << QStringList{ "-platform", "wayland" } << QStringList{ "file.mat" } << 0 << true << ""
        << false;
    QTest::newRow("two dashes and after a file")
        << QStringList{ "file.mat", "--platform", "xcb" } << QStringList{ "--platform", "xcb" }
        << QStringList{ "file.mat" } << 0 << true << "" << false;
    // Naming a display is not choosing a platform: the option goes to Qt and its value is also
    // kept for Display().
    QTest::newRow("display names the display")
        << QStringList{ "-display", ":3" } << QStringList{ "-display", ":3" } << none << 0 << false
        << ":3" << false;
    // Mixes options that take the next word as their value with three that take none: -nograb,
    // -sync and -widgetcount. Taking a value for one of these would swallow the option after it.
    const QStringList windowOptions{ "-qwindowgeometry",
                                     "600x500+10+10",
                                     "-platformtheme",
                                     "gtk3",
                                     "-nograb",
                                     "-sync",
                                     "-widgetcount",
                                     "-session",
                                     "s1" };
    QTest::newRow("where the windows go")
        << windowOptions << windowOptions << none << 0 << false << "" << false;
    // With its value joined by "=" the word goes to Qt; alone, it stays with the program's own
    // words and is no error.
    QTest::newRow("debugger only joined")
        << QStringList{ "-qmljsdebugger=port:1234", "-qmljsdebugger" }
        << QStringList{ "-qmljsdebugger=port:1234" } << QStringList{ "-qmljsdebugger" } << 0
        << false << "" << false;
    QTest::newRow("platform joined is no option of Qt's")
        << QStringList{ "-platform=wayland" } << none << QStringList{ "-platform=wayland" } << 0
        << false << "" << false;
    // The value goes with its option: "windows" turns up in neither list. Four words thus make
    // three notes, for -style, -stylesheet and --reverse.
    QTest::newRow("style, sheet and direction kept")
        << QStringList{ "-style", "windows", "-stylesheet=a.qss", "--reverse" } << none << none << 3
        << false << "" << false;
    QTest::newRow("title and icon kept")
        << QStringList{ "-qwindowtitle", "T", "-qwindowicon", "i.png" } << none << none << 2
        << false << "" << false;
    // The two dashes stay among the program's own words, and what follows them is passed on
    // unread, so -style makes no note here.
    QTest::newRow("nothing after the end")
        << QStringList{ "--", "-platform", "x", "-style", "y" } << none
        << QStringList{ "--", "-platform", "x", "-style", "y" } << 0 << false << "" << false;
    QTest::newRow("requests keep their options")
        << QStringList{ "--render", "emerald", "-o", "x.png", "-platform", "offscreen" }
        << QStringList{ "-platform", "offscreen" }
        << QStringList{ "--render", "emerald", "-o", "x.png" } << 0 << true << "" << false;
    // The word after -platform is its value even if it looks like an option, so -style makes no
    // note.
    QTest::newRow("a value taken as a value")
        << QStringList{ "-platform", "-style" } << QStringList{ "-platform", "-style" } << none << 0
        << true << "" << false;
    // The incomplete option is dropped from both halves and does not count as a choice of
    // platform.
    QTest::newRow("a missing value") << QStringList{ "file.mat", "-platform" } << none
                                     << QStringList{ "file.mat" } << 0 << false << "" << true;
}

void QtOptionsTest::split()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, qt);
    QFETCH(QStringList, own);
    QFETCH(int, notes);
    QFETCH(bool, choosesPlatform);
    QFETCH(QString, display);
    QFETCH(bool, error);

    // Declared before options, so the words it holds for argv are destroyed after the object that
    // was built from them.
    CommandWords words(arguments);
    CQtOptions options(words.argc(), words.argv());
    QCOMPARE(listOf(options.QtArgc(), options.QtArgv()), qt);
    QCOMPARE(listOf(options.OwnArgc(), options.OwnArgv()), own);
    QCOMPARE(QString::fromLocal8Bit(options.QtArgv()[0]), QStringLiteral("velto"));
    // By the C convention argv[argc] is null; code that walks the vector without the count relies
    // on it in both halves.
    QCOMPARE(options.QtArgv()[options.QtArgc()], nullptr);
    QCOMPARE(options.OwnArgv()[options.OwnArgc()], nullptr);
    QCOMPARE(int(options.Notes().size()), notes);
    QCOMPARE(options.ChoosesPlatform(), choosesPlatform);
    QCOMPARE(QString::fromLocal8Bit(options.Display()), display);
    // An empty text means that there was no error.
    QCOMPARE(!options.Error().empty(), error);
}

void QtOptionsTest::editorStartsOnANamedPlatformAndKeepsItsStyle()
{
    // A request with Qt's options answers as without them, and says nothing of them.
    const HeadlessResult list = runHeadless(
        { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
          QStringLiteral("windows"), QStringLiteral("--list") });
    QCOMPARE(list.nExitCode, 0);
    QVERIFY(list.out.startsWith("EMERALD\n"));
    // Empty although -style was given: the note about it is not written for a request such as
    // --list.
    QCOMPARE(list.err, QByteArray());

    // No DISPLAY and no WAYLAND_DISPLAY: the platform named is where the editor starts.
    // Qt's variable for the style is its -style: the same note, once.
    QProcess velto;
    QProcessEnvironment environment = headlessEnvironment();
    // Set together with -style on the command line, so both sources of a style are tried in one
    // run.
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("windows"));
    velto.setProcessEnvironment(environment);
    velto.start(QStringLiteral(VELTO_EXECUTABLE),
                { QStringLiteral("-platform"), QStringLiteral("offscreen"),
                  QStringLiteral("-style"), QStringLiteral("windows") });
    QVERIFY(velto.waitForStarted());
    QByteArray err;
    // The condition is evaluated again and again, and each time adds what has arrived since, so a
    // message split between two reads is still found. The checks below use the same collected
    // text.
    QTRY_VERIFY_WITH_TIMEOUT((err += velto.readAllStandardError()).contains("cannot draw"), 10000);
    QVERIFY2(err.contains("velto: -style is not taken: the editor keeps its own style\n"), err);
    // Counted rather than searched for, as a repeated note would pass a plain contains().
    QCOMPARE(err.count("velto: QT_STYLE_OVERRIDE is not taken: the editor keeps its own style\n"),
             1);
    QVERIFY2(!err.contains("style override"), err);
    QVERIFY2(!err.contains("no display"), err);
    // The complaint about drawing does not end the editor, so the test has to end it.
    QCOMPARE(velto.state(), QProcess::Running);
    velto.terminate();
    QVERIFY(velto.waitForFinished(10000));
}

// The test itself makes no GUI application, so it needs no display; the editor it starts is given
// the offscreen platform.
QTEST_GUILESS_MAIN(QtOptionsTest)

#include "tst_qtoptions.moc"
