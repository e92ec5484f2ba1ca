#pragma once

// Runs the built velto as a separate process with no display server to reach, as on a
// build machine or over ssh, and reads back the pictures it writes.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

struct HeadlessResult
{
    int nExitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Ours with extra added; DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are gone.
inline QProcessEnvironment headlessEnvironment(const QProcessEnvironment &extra = QProcessEnvironment())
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

// HeadlessChild: what the child does before velto starts, and where its standard output goes
// instead of back to the test.
struct HeadlessChild
{
    std::function<void()> setup; // runs in the child, between fork and exec
    QString strStdoutFile;
};

// environment adds variables to velto's.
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
    process.start(QStringLiteral(VELTO_EXECUTABLE), arguments);
    if (input.strFile.isEmpty()) {
        // velto may stop reading early; what it leaves unread is not waited for.
        process.write(input.piped);
        process.closeWriteChannel();
    }
    HeadlessResult result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.nExitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A picture velto wrote, as 8-bit RGB; null when the file is missing or no PNG.
inline QImage readPicture(const QString &strPath)
{
    QImage image;
    if (!image.load(strPath, "PNG"))
        return QImage();
    return image.convertToFormat(QImage::Format_RGB888);
}
