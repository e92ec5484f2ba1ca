#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real executable, started as the desktop starts it: a data folder that cannot be written
// costs nothing but the registration.
class TestSecondInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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
