#include "ChildWait.h"

#include <QProcess>
#include <QTest>

// A wait on a child ends with the child: its end and its stderr are the failure, and only a
// child that still runs can run into the timeout.
class TestChildWait : public QObject
{
    Q_OBJECT

private slots:
    void waitEndsWithItsReason_data();
    void waitEndsWithItsReason();
};

void TestChildWait::waitEndsWithItsReason_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QStringList>("said");

    // Timeouts far above what the child needs to end, so only the end can explain the answer.
    QTest::newRow("condition holds") << "sh"
                                     << "sleep 5" << true << 10000 << QStringList();
    QTest::newRow("child exits first")
        << "sh"
        << "echo 'qt.qpa.xcb: could not connect to display :9' >&2; exit 1" << false << 60000
        << QStringList{ "sh exited with status 1", "could not connect to display :9" };
    QTest::newRow("child killed first")
        << "sh"
        << "kill -KILL $$" << false << 60000
        << QStringList{ "sh ended by a signal", "nothing on stderr" };
    QTest::newRow("child never starts")
        << "/nonexistent/velto"
        << "" << false << 60000 << QStringList{ "velto did not start" };
    QTest::newRow("child runs past the timeout")
        << "sh"
        << "echo starting >&2; sleep 10" << false << 500
        << QStringList{ "sh still runs", "within 500 ms", "starting" };
}

void TestChildWait::waitEndsWithItsReason()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(bool, holds);
    QFETCH(int, timeout);
    QFETCH(QStringList, said);

    QProcess child;
    child.start(program, { QStringLiteral("-c"), script });
    const QString strWhy = waitWhileRunning(
        child, [holds]() { return holds; }, timeout);

    if (said.isEmpty())
        QCOMPARE(strWhy, QString());
    for (const QString &strPart : said)
        QVERIFY2(strWhy.contains(strPart), qPrintable(strWhy));
    child.kill();
    child.waitForFinished();
}

QTEST_GUILESS_MAIN(TestChildWait)
#include "tst_childwait.moc"
