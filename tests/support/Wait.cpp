/*
 * Polls a condition while handling events by hand; deferred deletions are sent explicitly, because
 * processEvents does not by itself carry out a deleteLater made outside a running event loop.
 */
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool waitUntil(const std::function<bool()> &predicate, int nTimeoutMs)
{
    const QDeadlineTimer deadline(nTimeoutMs);
    for (;;) {
        if (predicate())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate())
            return true;
        QThread::usleep(1000);
    }
}
