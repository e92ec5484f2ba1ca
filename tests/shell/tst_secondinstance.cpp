#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real executable, started as the desktop starts it: a second `velto FILE` hands the file
// to the editor that runs, and a data folder that cannot be written costs nothing but the
// registration.
class TestSecondInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondStartHandsTheFileOver();
    void startsWithUnwritableDataDir();

private:
    std::unique_ptr<QProcess> startVelto(const QStringList &arguments, const QString &strDataHome,
                                         const QString &strWorkingDir = QString()) const;
    // Whether process pid shows a window whose name matches strNamePattern (a regular expression).
    bool hasWindow(qint64 nPid, const QString &strNamePattern) const;
    QString socketPath() const { return m_pRuntime->filePath(QStringLiteral("velto/shell-open")); }

    QString m_strXdotool;
    std::unique_ptr<QTemporaryDir> m_pRuntime;
    std::unique_ptr<QTemporaryDir> m_pFiles;
    std::vector<std::unique_ptr<QProcess>> m_editors;
};

void TestSecondInstance::init()
{
    m_strXdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (m_strXdotool.isEmpty())
        QSKIP("xdotool is not installed");
    m_pRuntime = std::make_unique<QTemporaryDir>(); // 0700, as a runtime folder is
    m_pFiles = std::make_unique<QTemporaryDir>();
}

void TestSecondInstance::cleanup()
{
    for (const std::unique_ptr<QProcess> &pEditor : m_editors) {
        pEditor->kill();
        pEditor->waitForFinished(10000);
    }
    m_editors.clear();
    m_pRuntime.reset();
    m_pFiles.reset();
}

std::unique_ptr<QProcess> TestSecondInstance::startVelto(const QStringList &arguments, const QString &strDataHome,
                                                         const QString &strWorkingDir) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_pRuntime->path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), strDataHome);
    auto pProcess = std::make_unique<QProcess>();
    pProcess->setProcessEnvironment(environment);
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!strWorkingDir.isEmpty())
        pProcess->setWorkingDirectory(strWorkingDir);
    pProcess->start(QStringLiteral(VELTO_EXECUTABLE), arguments);
    return pProcess;
}

bool TestSecondInstance::hasWindow(qint64 nPid, const QString &strNamePattern) const
{
    QProcess search;
    search.start(m_strXdotool, { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(nPid), QStringLiteral("--name"),
                                 strNamePattern });
    return search.waitForFinished(10000) && search.exitCode() == 0 && !search.readAllStandardOutput().isEmpty();
}

void TestSecondInstance::secondStartHandsTheFileOver()
{
    const QString strFile = m_pFiles->filePath(QStringLiteral("shiny gold.mat"));
    {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept as it is");
    }
    const QString strDataHome = m_pFiles->filePath(QStringLiteral("share"));
    m_editors.push_back(startVelto({}, strDataHome));
    QProcess &first = *m_editors.back();
    QVERIFY(first.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(hasWindow(first.processId(), QStringLiteral("^Untitled - velto$")), 30000);
    QVERIFY(QFileInfo(socketPath()).exists());

    // Started from another folder with a relative name, as a terminal user would.
    m_editors.push_back(startVelto({ QStringLiteral("shiny gold.mat") }, strDataHome, m_pFiles->path()));
    QProcess &second = *m_editors.back();
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(hasWindow(first.processId(), QStringLiteral("^shiny gold\\.mat - velto$")), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept as it is"));
}

void TestSecondInstance::startsWithUnwritableDataDir()
{
    const QString strPlain = m_pFiles->filePath(QStringLiteral("plain"));
    {
        QFile file(strPlain);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    m_editors.push_back(startVelto({}, strPlain + QStringLiteral("/share")));
    QProcess &editor = *m_editors.back();
    QVERIFY(editor.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(hasWindow(editor.processId(), QStringLiteral("^Untitled - velto$")), 30000);
    QCOMPARE(editor.state(), QProcess::Running);
    // The shell-open socket does not depend on the data folder.
    QVERIFY(QFileInfo(socketPath()).exists());
}

QTEST_GUILESS_MAIN(TestSecondInstance)
#include "tst_secondinstance.moc"
