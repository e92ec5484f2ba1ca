/*
 * Each runner starts one child process and blocks until it ends or its time runs out, so callers
 * get finished results. runHeadless waits in short slices instead of once, because it may have to
 * empty a pipe meanwhile.
 */
#include "HeadlessRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <unistd.h>

QProcessEnvironment headlessEnvironment(const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Inserted after the removals, so a caller can put a display variable back on purpose.
    environment.insert(extra);
    return environment;
}

HeadlessResult runHeadless(const QStringList &arguments, const QProcessEnvironment &extra,
                           const HeadlessStdin &input, const HeadlessChild &child)
{
    QProcess process;
    process.setProcessEnvironment(headlessEnvironment(extra));
    if (!input.strFile.isEmpty())
        process.setStandardInputFile(input.strFile);
    if (child.setup)
        process.setChildProcessModifier(child.setup);
    if (!child.strStdoutFile.isEmpty())
        process.setStandardOutputFile(child.strStdoutFile);
    process.start(child.strProgram.isEmpty() ? QStringLiteral(VELTO_EXECUTABLE) : child.strProgram,
                  arguments);
    if (input.strFile.isEmpty()) {
        // velto may stop reading early; what it leaves unread is not waited for.
        process.write(input.piped);
        // Gives the child end of file; without it a velto reading standard input to its end would
        // wait on.
        process.closeWriteChannel();
    }
    HeadlessResult result;
    const auto drain = [&] {
        char buffer[65536];
        ssize_t nRead = 0;
        // Stops at end of file or when a non-blocking descriptor has nothing to give. A blocking
        // one would hold the loop here while a writer keeps its end open, and the time limit would
        // go unchecked.
        while (child.nDrain >= 0 && (nRead = ::read(child.nDrain, buffer, sizeof(buffer))) > 0)
            result.fromPipe.append(buffer, static_cast<qsizetype>(nRead));
    };
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(child.nDrain >= 0 ? 10 : 1000);
        drain();
        // After a minute the result keeps its defaults, exit code -1 and signal 0, with only
        // fromPipe filled.
        if (timer.hasExpired(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
    }
    drain();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // On Unix, QProcess reports the signal's number as the exit code of a crashed child: SIGSEGV
    // gives nSignal 11, and nExitCode stays -1.
    if (process.exitStatus() != QProcess::NormalExit)
        result.nSignal = process.exitCode();
    else
        result.nExitCode = process.exitCode();
    return result;
}

int runTool(const QString &strProgram, const QStringList &arguments, QByteArray *pOutput)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, arguments);
    // On this path *pOutput is left untouched, and QProcess's destructor kills a tool still
    // running.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (pOutput)
        *pOutput = process.readAll();
    return process.exitCode();
}

ChildRun runChild(const char *pszOption, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(pszOption) });
    ChildRun run;
    if (!child.waitForFinished(100000))
        child.kill();
    // Reading empties the channel, so the joined text below reuses run.err.
    run.err = child.readAllStandardError();
    run.strOutput = QString::fromLocal8Bit(child.readAllStandardOutput() + run.err);
    run.nExitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

QImage readPicture(const QString &strPath)
{
    QImage image;
    if (!image.load(strPath, "PNG"))
        return QImage();
    return image.convertToFormat(QImage::Format_RGB888);
}
