#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An X server of this test's own, on the first free display number from a start that
// other runs on the machine are unlikely to use.
class OwnXServer
{
public:
    OwnXServer()
    {
        const int nFirst = 150 + static_cast<int>(QCoreApplication::applicationPid() % 50);
        for (int n = nFirst; n < nFirst + 50; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.start(QStringLiteral("Xvfb"),
                           { QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
            m_strDisplay = QStringLiteral(":%1").arg(n);
            const QString strSocket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QTest::qWaitFor([&]() { return QFile::exists(strSocket) || m_server.state() == QProcess::NotRunning; }, 10000)
                && m_server.state() == QProcess::Running)
                return;
            m_server.kill();
            m_server.waitForFinished();
        }
        m_strDisplay.clear();
    }
    ~OwnXServer() { stop(); }

    QString display() const { return m_strDisplay; }
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        m_server.waitForFinished(10000);
    }

private:
    QProcess m_server;
    QString m_strDisplay;
};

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
    OwnXServer server;
    QVERIFY2(!server.display().isEmpty(), "no X server could be started");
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
        OwnXServer server;
        QVERIFY2(!server.display().isEmpty(), "no X server could be started");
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
