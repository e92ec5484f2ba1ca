#pragma once

// passesAsNobody: one row of a test run again by an unprivileged user, for a test that runs as
// root and checks what root would never see (a file it may not read, a folder it may not
// write).

#include "NobodyCopy.h"
#include "TempFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

constexpr uid_t kNobody = 65534;

// Runs strCase ("function:row") of this test, the Qt Test class strTestClass, again in a
// child that has dropped to an unprivileged user; gives the child's output and whether the
// case passed there. The child gets a home, data, runtime and temporary folders, and the
// display's key, that it can reach.
inline bool passesAsNobody(const QString &strTestClass, const QString &strCase, QString &rOutput)
{
    QTemporaryDir home(otherUserTemp(QStringLiteral("nobody-run")));
    if (!home.isValid() || chown(QFile::encodeName(home.path()).constData(), kNobody, kNobody) != 0)
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *pszFolder : { "HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR" }) {
        const QString strFolder = home.filePath(QString::fromLatin1(pszFolder));
        if (!QDir().mkdir(strFolder)
            || chown(QFile::encodeName(strFolder).constData(), kNobody, kNobody) != 0
            || chmod(QFile::encodeName(strFolder).constData(), 0700) != 0)
            return false;
        environment.insert(QString::fromLatin1(pszFolder), strFolder);
    }
    const QString strAuthority = environment.value(QStringLiteral("XAUTHORITY"));
    if (!strAuthority.isEmpty()) {
        const QString strCopy = home.filePath(QStringLiteral("Xauthority"));
        if (!QFile::copy(strAuthority, strCopy)
            || chown(QFile::encodeName(strCopy).constData(), kNobody, kNobody) != 0)
            return false;
        environment.insert(QStringLiteral("XAUTHORITY"), strCopy);
    }
    const NobodyCopy test(QCoreApplication::applicationFilePath());
    if (test.path().isEmpty())
        return false;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(home.path());
    child.setChildProcessModifier([]() {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(125);
    });
    child.start(test.path(), { strCase });
    const bool bFinished = child.waitForFinished(60000);
    rOutput = QString::fromLocal8Bit(child.readAll());
    const QString strFunction = strCase.section(QLatin1Char(':'), 0, 0);
    const QString strRow = strCase.section(QLatin1Char(':'), 1);
    return bFinished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && rOutput.contains(
            QStringLiteral("PASS   : %1::%2(%3)").arg(strTestClass, strFunction, strRow));
}
