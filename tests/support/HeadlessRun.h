#pragma once

// Runs programs as separate processes: the built velto with no display server to reach, as on
// a build machine or over ssh (runHeadless), the tools a test checks its output with
// (runTool), and the test's own program again as its child half (runChild); reads back the
// pictures velto writes.

#include <QByteArray>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct HeadlessResult
{
    int nExitCode = -1; // -1 when it did not end by itself within a minute, or by a signal
    int nSignal = 0;    // the signal that ended it, or 0
    QByteArray out;
    QByteArray err;
    QByteArray fromPipe; // what HeadlessChild::nDrain gave
};

// Ours with extra added; DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are gone.
QProcessEnvironment headlessEnvironment(const QProcessEnvironment &extra = QProcessEnvironment());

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

HeadlessResult runHeadless(const QStringList &arguments,
                           const QProcessEnvironment &extra = QProcessEnvironment(),
                           const HeadlessStdin &input = HeadlessStdin(),
                           const HeadlessChild &child = HeadlessChild());

// Runs a tool to its end, its stdout and stderr merged into *pOutput; its exit code, or -1
// when it did not run or end.
int runTool(const QString &strProgram, const QStringList &arguments, QByteArray *pOutput = nullptr);

// The test's own program started again with pszOption alone, in environment: its exit code
// (-1 when it did not end by itself within 100 s), its stderr, and stdout and stderr together
// for a failure message.
struct ChildRun
{
    int nExitCode = -1;
    QByteArray err;
    QString strOutput;
};
ChildRun runChild(const char *pszOption, const QProcessEnvironment &environment);

// A picture velto wrote, as 8-bit RGB; null when the file is missing or no PNG.
QImage readPicture(const QString &strPath);
