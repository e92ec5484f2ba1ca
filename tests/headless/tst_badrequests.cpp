/*
 * Runs the program headless with picture targets that cannot be written, and checks that each
 * request fails with one error line and leaves the disk as it was. The data method crosses two
 * modes with three bad targets, and each of the six rows gets its own temporary folder.
 */
#include "tests/support/HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kOldBytes = "the target's bytes before the request";

QStringList filesIn(const QString &strPath)
{
    // Hidden entries are listed too, so a leftover dot-file shows up; the default order is by
    // name, which puts "file" before "folder".
    return QDir(strPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestBadRequests : public QObject
{
    Q_OBJECT

private slots:
    void unwritableTarget_data();
    void unwritableTarget();
};

void TestBadRequests::unwritableTarget_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target"); // inside a folder that holds "file" and "folder/"

    for (const char *pszMode : { "--render", "--sheet" }) {
        QTest::addRow("%s into a missing folder", pszMode)
            << pszMode << QStringLiteral("missing/x.png");
        QTest::addRow("%s under a file", pszMode) << pszMode << QStringLiteral("file/x.png");
        QTest::addRow("%s onto a folder", pszMode) << pszMode << QStringLiteral("folder");
    }
}

void TestBadRequests::unwritableTarget()
{
    QFETCH(QString, mode);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kOldBytes);
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString strTarget = dir.filePath(target);

    // --sheet takes its target directly, while --render needs a material and -o before it.
    const HeadlessResult result = runHeadless(
        mode == QLatin1String("--sheet")
            ? QStringList{ mode, strTarget }
            : QStringList{ mode, QStringLiteral("ruby"), QStringLiteral("-o"), strTarget });

    QCOMPARE(result.nExitCode, 1);
    QVERIFY2(result.err.startsWith("velto: cannot write") && result.err.count('\n') == 1,
             result.err.constData());
    // A "missing" folder created on the way, or a leftover temporary file, would be a third entry
    // here.
    QCOMPARE(filesIn(dir.path()),
             (QStringList{ QStringLiteral("file"), QStringLiteral("folder") }));
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("folder"))), QStringList());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kOldBytes);
}

QTEST_GUILESS_MAIN(TestBadRequests)
#include "tst_badrequests.moc"
