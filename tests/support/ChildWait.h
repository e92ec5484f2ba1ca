#pragma once

// waitWhileRunning: waits for a condition that a child process the test started should make
// true, and gives up as soon as that child ends. A dead child can make nothing true any more,
// so its end and what it wrote on standard error are the failure, at once, instead of a
// timeout's silence much later. The timeout is wall time: a condition that is slow to look at
// (a tool run at each look) does not stretch it, as QTRY_*'s counted steps are stretched.
// Leaves out: children whose standard error is merged into standard output or not read.

#include <QString>

#include <functional>

class QProcess;

// Empty once condition holds. Otherwise why not, for QVERIFY2: the child's exit status or
// signal with its standard error, or the timeout with what it wrote on standard error so far.
// Events are processed between looks.
QString waitWhileRunning(QProcess &child, const std::function<bool()> &condition,
                         int nTimeoutMs = 10000);
