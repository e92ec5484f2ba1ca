// The GL driver's preload: it loads libraries on a thread of its own, leaves no thread behind,
// and starts none where there is only one processor to run it.

#include "platform/offscreen/DriverPreload_p.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

#include <link.h>
#include <sched.h>

class TestDriverPreload : public QObject
{
    Q_OBJECT

private slots:
    void oneProcessorStartsNoThread();
    void loadsOnItsOwnThreadAndLeavesNone();
};

namespace {

int preloadThreads()
{
    int nCount = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &strTask : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(strTask) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "gl-preload")
            ++nCount;
    }
    return nCount;
}

int loadedObjects()
{
    int nCount = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *, size_t, void *pCount) {
            ++*static_cast<int *>(pCount);
            return 0;
        },
        &nCount);
    return nCount;
}

} // namespace

void TestDriverPreload::oneProcessorStartsNoThread()
{
    cpu_set_t all;
    QCOMPARE(sched_getaffinity(0, sizeof(all), &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
    AfxBeginDriverPreload();
    const int nThreads = preloadThreads();
    AfxEndDriverPreload();
    QCOMPARE(sched_setaffinity(0, sizeof(all), &all), 0);
    QCOMPARE(nThreads, 0);
}

void TestDriverPreload::loadsOnItsOwnThreadAndLeavesNone()
{
    cpu_set_t set;
    QCOMPARE(sched_getaffinity(0, sizeof(set), &set), 0);
    if (CPU_COUNT(&set) < 2)
        QSKIP("one processor: nothing is preloaded");
    const int nBefore = loadedObjects();
    AfxBeginDriverPreload();
    // A second call while the first runs starts no second thread.
    AfxBeginDriverPreload();
    QVERIFY(preloadThreads() <= 1);
    AfxEndDriverPreload();
    AfxEndDriverPreload();
    QCOMPARE(preloadThreads(), 0);
    // This process made no GL call of its own: whatever came in, the preload loaded.
    QVERIFY2(loadedObjects() > nBefore, "the preload loaded no library");
}

QTEST_GUILESS_MAIN(TestDriverPreload)

#include "tst_driverpreload.moc"
