#pragma once

// Runs programs as separate processes: the built velto with no display server to reach, as on
// a build machine or over ssh (runHeadless), and the tools a test checks its output with
// (runTool); reads back the pictures velto writes.

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

#include <unistd.h>

struct HeadlessResult
{
    int nExitCode = -1; // -1 when it did not end by itself within a minute, or by a signal
    int nSignal = 0;    // the signal that ended it, or 0
    QByteArray out;
    QByteArray err;
    QByteArray fromPipe; // what HeadlessChild::nDrain gave
};

// Ours with extra added; DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are gone.
inline QProcessEnvironment headlessEnvironment(const QProcessEnvironment &extra
                                               = QProcessEnvironment())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(extra);
    return environment;
}

// HeadlessStdin: what velto reads on standard input, through a pipe or from a file.
struct HeadlessStdin
{
    QByteArray piped;
    QString strFile;
};

// HeadlessChild: what the child does before velto starts, where its standard output goes
// instead of back to the test, which program runs in velto's place (a copy of it), and the
// reading end of a pipe velto writes into, drained while it runs (a writer waits once a pipe
// is full).
struct HeadlessChild
{
    std::function<void()> setup; // runs in the child, between fork and exec
    QString strStdoutFile;
    QString strProgram;
    int nDrain = -1;
};

inline HeadlessResult runHeadless(const QStringList &arguments,
                                  const QProcessEnvironment &extra = QProcessEnvironment(),
                                  const HeadlessStdin &input = HeadlessStdin(),
                                  const HeadlessChild &child = HeadlessChild())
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
        process.closeWriteChannel();
    }
    HeadlessResult result;
    const auto drain = [&] {
        char buffer[65536];
        ssize_t nRead = 0;
        while (child.nDrain >= 0 && (nRead = ::read(child.nDrain, buffer, sizeof(buffer))) > 0)
            result.fromPipe.append(buffer, static_cast<qsizetype>(nRead));
    };
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(child.nDrain >= 0 ? 10 : 1000);
        drain();
        if (timer.hasExpired(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
    }
    drain();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit)
        result.nSignal = process.exitCode();
    else
        result.nExitCode = process.exitCode();
    return result;
}

// Runs a tool to its end, its stdout and stderr merged into *pOutput; its exit code, or -1
// when it did not run or end.
inline int runTool(const QString &strProgram, const QStringList &arguments,
                   QByteArray *pOutput = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (pOutput)
        *pOutput = process.readAll();
    return process.exitCode();
}

// A picture velto wrote, as 8-bit RGB; null when the file is missing or no PNG.
inline QImage readPicture(const QString &strPath)
{
    QImage image;
    if (!image.load(strPath, "PNG"))
        return QImage();
    return image.convertToFormat(QImage::Format_RGB888);
}
