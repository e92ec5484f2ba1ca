#include "ChildWait.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A sanitizer build on a loaded machine takes seconds to show its window; the wait is not
// retried, and a child that dies ends it at once.
constexpr int kStartMs = 20000;

// Runs a tool of the X server's and gives what it printed; empty when it failed.
QString run(const QString &strProgram, const QStringList &arguments)
{
    QProcess process;
    process.start(strProgram, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

// The built editor as a person starts it: its own process, its window found on the screen by
// the window system's tools.
class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowIsUntitledAt680By520();
};

void TestProcess::mainWindowIsUntitledAt680By520()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("data"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    QProcess velto;
    velto.setProcessEnvironment(environment);
    velto.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(velto.waitForStarted());

    // Qt keeps helper windows of the same name that are never mapped: the one shown counts.
    QStringList shown;
    QString strInfo;
    const auto findShown = [&]() {
        shown.clear();
        const QString strIds = run(QStringLiteral("xdotool"),
                                   { QStringLiteral("search"), QStringLiteral("--pid"),
                                     QString::number(velto.processId()), QStringLiteral("--name"),
                                     QStringLiteral("^Untitled - velto$") });
        for (const QString &strId : strIds.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString strWindow =
                    run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), strId });
            if (strWindow.contains(QStringLiteral("Map State: IsViewable"))
                && strWindow.contains(QStringLiteral("\"Untitled - velto\""))) {
                shown << strId;
                strInfo = strWindow;
            }
        }
        return !shown.isEmpty();
    };
    const QString strWhy = waitWhileRunning(velto, findShown, kStartMs);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy));
    QCOMPARE(shown.size(), 1);
    const QRegularExpression width(QStringLiteral("Width: (\\d+)"));
    const QRegularExpression height(QStringLiteral("Height: (\\d+)"));
    QCOMPARE(width.match(strInfo).captured(1), QStringLiteral("680"));
    QCOMPARE(height.match(strInfo).captured(1), QStringLiteral("520"));

    velto.terminate();
    QVERIFY(velto.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestProcess)

#include "tst_process.moc"
