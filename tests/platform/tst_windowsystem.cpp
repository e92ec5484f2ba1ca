/*
 * Checks which platform AfxPlatformForSession picks from four environment values and a command
 * line. The values are handed over in a structure, so the outcome does not depend on the session
 * the test runs in. Each table row is turned into C strings, with a null pointer for a variable
 * that is not set, and into an argv like that of main. An expected platform of "" means that no
 * choice is made.
 */
#include "platform/window/WindowSystem.h"

#include <QTest>

// An empty column stands for a variable that is not set, "(empty)" for one set to "".
namespace {

// Turns a table cell into the bytes of the variable. A cell for an unset variable gives empty
// bytes too, so the caller has to tell the two cases apart by the cell.
QByteArray valueOf(const QString &strColumn)
{
    return strColumn == QLatin1String("(empty)") ? QByteArray("") : strColumn.toUtf8();
}

} // namespace

class WindowSystemTest : public QObject
{
    Q_OBJECT

private slots:
    void platformForSession_data();
    void platformForSession();
};

void WindowSystemTest::platformForSession_data()
{
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");

    // The expected answer is a list in order of preference, not a single name: xcb first, then
    // wayland.
    const QString xcb = QStringLiteral("xcb;wayland");
    QTest::newRow("x11 session") << "" << "x11" << ":0" << "" << QStringList() << "";
    QTest::newRow("wayland socket with xwayland") << "wayland-0" << "" << ":0" << ""
                                                  << QStringList() << xcb;
    // The session type alone is enough to count as Wayland, without a socket name.
    QTest::newRow("wayland session type with xwayland") << "" << "wayland" << ":1" << ""
                                                        << QStringList() << xcb;
    // Without an X display there is nothing for xcb to connect to, so no platform is picked.
    QTest::newRow("wayland without xwayland") << "wayland-0" << "wayland" << "" << ""
                                              << QStringList() << "";
    QTest::newRow("empty display is no x server") << "wayland-0" << "wayland" << "(empty)" << ""
                                                  << QStringList() << "";
    // A platform already named in the variable wins, and the same holds for the two argument rows
    // below.
    QTest::newRow("platform variable chosen") << "wayland-0" << "wayland" << ":0" << "wayland"
                                              << QStringList() << "";
    QTest::newRow("empty platform variable is no choice") << "wayland-0" << "" << ":0"
                                                          << "(empty)" << QStringList() << xcb;
    QTest::newRow("-platform argument") << "wayland-0" << "" << ":0" << ""
                                        << QStringList { "-platform", "wayland" } << "";
    QTest::newRow("--platform argument") << "wayland-0" << "" << ":0" << ""
                                         << QStringList { "file.mat", "--platform", "wayland" }
                                         << "";
    // The word counts as a choice only after the option; alone it is an ordinary argument and the
    // answer stays the list.
    QTest::newRow("a file named like the option's value") << "wayland-0" << "" << ":0" << ""
                                                          << QStringList { "wayland" } << xcb;
}

void WindowSystemTest::platformForSession()
{
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(QString, display);
    QFETCH(QString, qpaPlatform);
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);

    // These arrays own the bytes that the structure below points into, so they must last until the
    // call is done.
    const QByteArray wayland = valueOf(waylandDisplay);
    const QByteArray session = valueOf(sessionType);
    const QByteArray x = valueOf(display);
    const QByteArray qpa = valueOf(qpaPlatform);
    const auto orNull = [](const QString &strColumn, const QByteArray &value) {
        // The test is on the cell and not on the value, because constData never gives null:
        // "(empty)" must become a pointer to "", and an empty cell a null pointer.
        return strColumn.isEmpty() ? nullptr : value.constData();
    };
    const AfxSessionEnvironment environment = {
        orNull(waylandDisplay, wayland),
        orNull(sessionType, session),
        orNull(display, x),
        orNull(qpaPlatform, qpa),
    };
    // The program's name takes the first place, so the arguments of the row start at index 1.
    QList<QByteArray> words = { QByteArray("velto") };
    for (const QString &strArgument : arguments)
        words << strArgument.toUtf8();
    std::vector<const char *> argv;
    for (const QByteArray &word : words)
        argv.push_back(word.constData());
    // The closing null is not part of the count passed below: two arguments give a count of 3 and
    // an array of 4 pointers.
    argv.push_back(nullptr);

    const char *pszPlatform =
            AfxPlatformForSession(environment, static_cast<int>(words.size()), argv.data());
    // A null result becomes a null QString, which compares equal to "", so both null and an empty
    // string pass as no choice.
    QCOMPARE(QString::fromLatin1(pszPlatform), platform);
}

QTEST_APPLESS_MAIN(WindowSystemTest)

#include "tst_windowsystem.moc"
