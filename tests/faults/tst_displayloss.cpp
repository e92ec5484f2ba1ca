#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "XServer.h"

namespace {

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

// The display's end is not the editor's fault: it leaves with one line and status 1, and
// neither aborts nor dumps core.
class TestDisplayLoss : public QObject
{
    Q_OBJECT

private slots:
    void serverGoingAwayEndsEditorInOneLine();
    void unreachableDisplayIsOneLine();
};

void TestDisplayLoss::serverGoingAwayEndsEditorInOneLine()
{
    XServer server;
    QVERIFY2(!server.display().isEmpty(), qPrintable(server.errorText()));
    QTemporaryDir runtimeDir;
    QVERIFY(QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));

    QProcess editor;
    editor.setProcessEnvironment(environmentFor(server.display(), runtimeDir));
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(editor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(editorWindowShown(server.display()), 30000);

    server.stop();

    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 1);
    QCOMPARE(editor.readAllStandardError(),
             QByteArray("velto: the connection to the display was lost\n"));
}

void TestDisplayLoss::unreachableDisplayIsOneLine()
{
    // A display number whose server is gone: the one just stopped.
    QString strDisplay;
    {
        XServer server;
        QVERIFY2(!server.display().isEmpty(), qPrintable(server.errorText()));
        strDisplay = server.display();
    }
    QTemporaryDir runtimeDir;

    QProcess editor;
    editor.setProcessEnvironment(environmentFor(strDisplay, runtimeDir));
    editor.start(QStringLiteral(VELTO_EXECUTABLE), QStringList());
    QVERIFY(editor.waitForFinished(30000));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(editor.exitCode(), 1);
    QCOMPARE(editor.readAllStandardError(),
             QByteArray("velto: cannot connect to the display (is DISPLAY right?)\n"));
}

QTEST_GUILESS_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
