#include "tests/support/HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kOldBytes = "the target's bytes before the request";

QStringList filesIn(const QString &strPath)
{
    return QDir(strPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestBadRequests : public QObject
{
    Q_OBJECT

private slots:
    void refusedWithOneLine_data();
    void refusedWithOneLine();
    void unwritableTarget_data();
    void unwritableTarget();
};

void TestBadRequests::refusedWithOneLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // OUT stands for the target's path
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("noGL");

    const QString strOut = QStringLiteral("OUT");
    const auto render = [&](const QStringList &options) {
        return QStringList { QStringLiteral("--render"), QStringLiteral("emerald"), QStringLiteral("-o"),
                             strOut } + options;
    };
    const auto sheet = [&](const QStringList &options) {
        return QStringList { QStringLiteral("--sheet"), strOut } + options;
    };
    const auto option = [](const char *pszName, const char *pszValue) {
        return QStringList { QString::fromLatin1(pszName), QString::fromLatin1(pszValue) };
    };

    QTest::newRow("unknown preset")
        << QStringList { QStringLiteral("--render"), QStringLiteral("diamond"), QStringLiteral("-o"), strOut }
        << 2 << false;
    QTest::newRow("preset index past the table")
        << QStringList { QStringLiteral("--render"), QStringLiteral("28"), QStringLiteral("-o"), strOut }
        << 2 << false;
    QTest::newRow("unknown shape") << render(option("--shape", "cube")) << 2 << false;
    QTest::newRow("unknown shading") << render(option("--shading", "gouraud")) << 2 << false;
    QTest::newRow("unknown background") << render(option("--background", "grey")) << 2 << false;
    QTest::newRow("sheet unknown background") << sheet(option("--background", "red")) << 2 << false;
    QTest::newRow("width 0") << render(option("--size", "0x100")) << 2 << false;
    QTest::newRow("height 0") << render(option("--size", "100x0")) << 2 << false;
    QTest::newRow("width above 8192") << render(option("--size", "8193x100")) << 2 << false;
    QTest::newRow("height above 8192") << sheet(option("--size", "100x8193")) << 2 << false;
    QTest::newRow("size beyond any int") << render(option("--size", "99999999999999999999x10")) << 2 << false;
    QTest::newRow("size without height") << render(option("--size", "100x")) << 2 << false;
    QTest::newRow("size without x") << render(option("--size", "100")) << 2 << false;
    QTest::newRow("size with three sides") << render(option("--size", "10x10x10")) << 2 << false;
    QTest::newRow("negative size") << render(option("--size", "-5x5")) << 2 << false;
    QTest::newRow("size in words") << render(option("--size", "bigxsmall")) << 2 << false;
    QTest::newRow("sheet larger than 8192") << sheet(option("--size", "1200x100")) << 2 << false;
    QTest::newRow("one angle") << render(option("--angles", "30")) << 2 << false;
    QTest::newRow("angle in words") << render(option("--angles", "thirty,0")) << 2 << false;
    QTest::newRow("three angles") << render(option("--angles", "1,2,3")) << 2 << false;
    QTest::newRow("empty angle") << render(option("--angles", "1,")) << 2 << false;
    QTest::newRow("option without value") << render({ QStringLiteral("--size") }) << 2 << false;
    QTest::newRow("option twice")
        << render(option("--shape", "box") + option("--shape", "sphere")) << 2 << false;
    QTest::newRow("unknown option") << render({ QStringLiteral("--colour") }) << 2 << false;
    QTest::newRow("render without -o")
        << QStringList { QStringLiteral("--render"), QStringLiteral("emerald") } << 2 << false;
    QTest::newRow("render without preset") << QStringList { QStringLiteral("--render"), QStringLiteral("-o"), strOut }
                                           << 2 << false;
    QTest::newRow("sheet without file") << QStringList { QStringLiteral("--sheet") } << 2 << false;
    QTest::newRow("sheet with two files") << sheet({ QStringLiteral("other.png") }) << 2 << false;
    QTest::newRow("unknown format")
        << QStringList { QStringLiteral("--export"), QStringLiteral("yaml"), QStringLiteral("gold") } << 2 << false;
    QTest::newRow("export unknown preset")
        << QStringList { QStringLiteral("--export"), QStringLiteral("json"), QStringLiteral("tin") } << 2 << false;
    QTest::newRow("export without preset")
        << QStringList { QStringLiteral("--export"), QStringLiteral("mtl") } << 2 << false;
    QTest::newRow("unknown pipeline") << render(option("--pipeline", "vulkan")) << 2 << false;
    QTest::newRow("sheet unknown pipeline") << sheet(option("--pipeline", "")) << 2 << false;
    const auto shaderExport = [](const QStringList &rest) {
        return QStringList { QStringLiteral("--export"), QStringLiteral("vert") } + rest;
    };
    QTest::newRow("shader export unknown GLSL version")
        << shaderExport({ QStringLiteral("gold"), QStringLiteral("--glsl"), QStringLiteral("100") }) << 2 << false;
    QTest::newRow("shader export GLSL version missing")
        << shaderExport({ QStringLiteral("gold"), QStringLiteral("--glsl") }) << 2 << false;
    QTest::newRow("shader export GLSL version twice")
        << shaderExport({ QStringLiteral("--glsl"), QStringLiteral("120"), QStringLiteral("gold"),
                          QStringLiteral("--glsl"), QStringLiteral("330") })
        << 2 << false;
    QTest::newRow("shader export two presets")
        << shaderExport({ QStringLiteral("gold"), QStringLiteral("jade") }) << 2 << false;
    QTest::newRow("shader export unknown preset") << shaderExport({ QStringLiteral("tin") }) << 2 << false;
    QTest::newRow("GLSL version for another format")
        << QStringList { QStringLiteral("--export"), QStringLiteral("json"), QStringLiteral("gold"),
                         QStringLiteral("--glsl"), QStringLiteral("330") }
        << 2 << false;
    QTest::newRow("render without GL") << render({}) << 1 << true;
    QTest::newRow("shader render without GL") << render(option("--pipeline", "shader")) << 1 << true;
    QTest::newRow("sheet without GL") << sheet({}) << 1 << true;
}

void TestBadRequests::refusedWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, noGL);

    QProcessEnvironment environment;
    if (noGL) // GLVND then finds no EGL driver at all
        environment.insert(QStringLiteral("__EGL_VENDOR_LIBRARY_FILENAMES"), QStringLiteral("/nonexistent.json"));

    for (const bool bTargetExists : { false, true }) {
        QTemporaryDir dir;
        const QString strTarget = dir.filePath(QStringLiteral("target.png"));
        if (bTargetExists) {
            QFile target(strTarget);
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write(kOldBytes);
        }
        QStringList withTarget = arguments;
        withTarget.replaceInStrings(QStringLiteral("OUT"), strTarget);
        QDir::setCurrent(dir.path()); // where a stray relative name would land

        const HeadlessResult result = runHeadless(withTarget, environment);

        QCOMPARE(result.nExitCode, exitCode);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.startsWith("velto: ") && result.err.count('\n') == 1
                     && result.err.endsWith('\n'),
                 result.err.constData());
        if (bTargetExists) {
            QCOMPARE(filesIn(dir.path()), QStringList { QStringLiteral("target.png") });
            QFile target(strTarget);
            QVERIFY(target.open(QIODevice::ReadOnly));
            QCOMPARE(target.readAll(), kOldBytes);
        } else {
            QCOMPARE(filesIn(dir.path()), QStringList());
        }
        QDir::setCurrent(QDir::tempPath());
    }
}

void TestBadRequests::unwritableTarget_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target"); // inside a folder that holds "file" and "folder/"

    for (const char *pszMode : { "--render", "--sheet" }) {
        QTest::addRow("%s into a missing folder", pszMode) << pszMode << QStringLiteral("missing/x.png");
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

    const HeadlessResult result = runHeadless(
        mode == QLatin1String("--sheet")
            ? QStringList { mode, strTarget }
            : QStringList { mode, QStringLiteral("ruby"), QStringLiteral("-o"), strTarget });

    QCOMPARE(result.nExitCode, 1);
    QVERIFY2(result.err.startsWith("velto: cannot write") && result.err.count('\n') == 1,
             result.err.constData());
    QCOMPARE(filesIn(dir.path()), (QStringList { QStringLiteral("file"), QStringLiteral("folder") }));
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("folder"))), QStringList());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kOldBytes);
}

QTEST_GUILESS_MAIN(TestBadRequests)
#include "tst_badrequests.moc"
