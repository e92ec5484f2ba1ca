#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "ChildWait.h"
#include "TempFolders.h"
#include "XServer.h"

namespace {

// A sanitizer build on a loaded machine takes seconds to show its window; the wait is not
// retried, and a child that dies ends it at once.
constexpr int kStartMs = 20000;

QProcessEnvironment environmentFor(const QString &strDisplay, const QTemporaryDir &runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    return environment;
}

// True once the editor has shown a window on strDisplay.
bool editorWindowShown(const QString &strDisplay)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), strDisplay);
    search.setProcessEnvironment(environment);
    search.start(QStringLiteral("xdotool"),
                 { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QStringLiteral("velto") });
    return search.waitForFinished(10000) && search.exitCode() == 0
           && !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

// The display's end is not the editor's fault: it leaves with one line of its own (a start
// that never reached the display adds Qt's reason) and status 1, and neither aborts nor
// dumps core.
class TestDisplayLoss : public QObject
{
    Q_OBJECT

private slots:
    void serverGoingAwayEndsEditorInOneLine();
    void unreachableDisplayIsOurLineThenQtsReason();
};

void TestDisplayLoss::serverGoingAwayEndsEditorInOneLine()
{
    XServer server;
    QVERIFY2(!server.display().isEmpty(), qPrintable(server.errorText()));
    QTemporaryDir runtimeDir(runtimeTemp(QStringLiteral("displayloss-runtime")));
    QVERIFY(QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));

    QProcess editor;
    editor.setProcessEnvironment(environmentFor(server.display(), runtimeDir));
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(editor.waitForStarted());
    const QString strWhy =
            waitWhileRunning(editor, [&server]() { return editorWindowShown(server.display()); },
                             kStartMs);
    QVERIFY2(strWhy.isEmpty(), qPrintable(strWhy + QStringLiteral("\n") + server.statusText()));

    server.stop();

    QVERIFY(editor.waitForFinished(30000));
    const QByteArray error = editor.readAllStandardError();
    // A signal's number is the exit code of a crashed child.
    QVERIFY2(editor.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("ended by signal %1; stderr: %2")
                                .arg(editor.exitCode())
                                .arg(QString::fromLocal8Bit(error))));
    QCOMPARE(editor.exitCode(), 1);
    QCOMPARE(error, QByteArray("velto: the connection to the display was lost\n"));
}

void TestDisplayLoss::unreachableDisplayIsOurLineThenQtsReason()
{
    // A number no server has: not one just stopped, which a parallel run's server (they count
    // up from 0) can take at once, and which the editor would then reach.
    const int nDisplay = 59000;
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(nDisplay)));
    const QString strDisplay = QStringLiteral(":%1").arg(nDisplay);
    QTemporaryDir runtimeDir(runtimeTemp(QStringLiteral("displayloss-runtime")));

    QProcess editor;
    editor.setProcessEnvironment(environmentFor(strDisplay, runtimeDir));
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 1);
    // The program's line first, for a script that reads one; then what Qt held back, which
    // says which display it tried; not Qt's abort.
    const QList<QByteArray> lines = editor.readAllStandardError().split('\n');
    QCOMPARE(lines.value(0), QByteArray("velto: cannot connect to the display (is DISPLAY right?)"));
    QVERIFY2(lines.contains("qt.qpa.xcb: could not connect to display " + strDisplay.toLatin1()),
             lines.join('\n').constData());
}

QTEST_GUILESS_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
