/*
 * Polls a condition while a child process runs, and explains in words why it could not be met. An
 * empty string means success; otherwise the text says whether the child failed to start, ended
 * early or outlasted the deadline.
 */
#include "ChildWait.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

QString standardError(QProcess &child)
{
    // Reading drains the channel, so the output is reported once. Output of white space alone
    // counts as nothing.
    const QString strError = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
    return strError.isEmpty() ? QStringLiteral("nothing on stderr")
                              : QStringLiteral("stderr:\n") + strError;
}

} // namespace

QString waitWhileRunning(QProcess &child, const std::function<bool()> &condition, int nTimeoutMs)
{
    const QString strName = QFileInfo(child.program()).fileName();
    const QDeadlineTimer deadline(nTimeoutMs);
    for (;;) {
        // The condition comes first, so it still succeeds when the child has already ended or the
        // timeout is 0.
        if (condition())
            return QString();
        if (child.state() == QProcess::NotRunning) {
            if (child.error() == QProcess::FailedToStart)
                return QStringLiteral("%1 did not start: %2").arg(strName, child.errorString());
            // QProcess reads what is left in the pipes before it reports the end.
            const QString strEnd = child.exitStatus() == QProcess::CrashExit
                ? QStringLiteral("ended by a signal")
                : QStringLiteral("exited with status %1").arg(child.exitCode());
            return QStringLiteral("%1 %2 while the test waited for it; %3")
                .arg(strName, strEnd, standardError(child));
        }
        if (deadline.hasExpired()) {
            return QStringLiteral("%1 still runs, but the condition did not hold within %2 ms; %3")
                .arg(strName)
                .arg(nTimeoutMs)
                .arg(standardError(child));
        }
        // Long enough that a costly look is not repeated back to back, short beside a start.
        QTest::qWait(20);
    }
}
