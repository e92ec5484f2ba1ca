#include "codegen/MaterialCode.h"
#include "form/VeltoView.h"
#include "materials/MaterialTable.h"
#include "tests/support/Expected.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

struct Result
{
    int nExitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs velto with no way to reach a window system: any connection attempt would fail.
Result runVelto(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELTO_EXECUTABLE), arguments);
    Result result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.nExitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The code box's text once preset nIndex has been chosen, with LF line ends and a final LF.
QByteArray expectedCode(int nIndex)
{
    CVeltoView view;
    view.ApplyPreset(nIndex);
    return QByteArray(MakeMaterialCode(inputFromView(view))).replace("\r\n", "\n") + '\n';
}

// "Less_Bright_White" style: the name must be found whatever its case.
QString mixedCase(const char *pszName)
{
    QString strName = QString::fromLatin1(pszName).toLower();
    for (int i = 0; i < strName.size(); ++i) {
        if (i == 0 || strName.at(i - 1) == QLatin1Char('_'))
            strName[i] = strName.at(i).toUpper();
    }
    return strName;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void listsTheNamesInTableOrder();
    void codeOfEveryPreset_data();
    void codeOfEveryPreset();
    void codeOfEmerald();
    void unknownPreset_data();
    void unknownPreset();
    void badUsage_data();
    void badUsage();
    void help();
    void version();
};

void TestCli::listsTheNamesInTableOrder()
{
    const Result result = runVelto({ QStringLiteral("--list") });

    QByteArray expected;
    for (const CString &strName : g_materialNames)
        expected += QByteArray(strName) + '\n';
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QByteArray());
}

void TestCli::codeOfEveryPreset_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    for (int i = 0; i < kMaterialCount; ++i) {
        const QString strName = mixedCase(g_materialNames[i]);
        QTest::addRow("%s by name", qPrintable(strName)) << strName << i;
        QTest::addRow("%s by index", static_cast<const char *>(g_materialNames[i]))
            << QString::number(i) << i;
    }
}

void TestCli::codeOfEveryPreset()
{
    QFETCH(QString, name);
    QFETCH(int, index);

    const Result result = runVelto({ QStringLiteral("--code"), name });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, expectedCode(index));
    QCOMPARE(result.err, QByteArray());
}

void TestCli::codeOfEmerald()
{
    const Result result = runVelto({ QStringLiteral("--code"), QStringLiteral("emerald") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, QByteArray("/* comment the material*/\n"
                                    "GLfloat amb[]={0.0215f,0.1745f,0.0215f,1.0f};\n"
                                    "GLfloat diff[]={0.07568f,0.61424f,0.07568f,1.0f};\n"
                                    "GLfloat spec[]={0.633f,0.727811f,0.633f,1.0f};\n"
                                    "GLfloat shine=76.8f;\n"
                                    "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\n"
                                    "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\n"
                                    "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\n"
                                    "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);\n"));
}

void TestCli::unknownPreset_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("unknown name") << QStringLiteral("nope");
    QTest::newRow("name with extra letter") << QStringLiteral("EMERALDS");
    QTest::newRow("index past the table") << QStringLiteral("28");
    QTest::newRow("large index") << QStringLiteral("100");
    QTest::newRow("negative index") << QStringLiteral("-1");
    QTest::newRow("empty name") << QString();
}

void TestCli::unknownPreset()
{
    QFETCH(QString, name);

    const Result result = runVelto({ QStringLiteral("--code"), name });

    QCOMPARE(result.nExitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.endsWith('\n'), result.err.constData());
    QVERIFY2(result.err.contains("--list"), result.err.constData());
}

void TestCli::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("--code without a name") << QStringList { QStringLiteral("--code") };
    QTest::newRow("--code with two names")
        << QStringList { QStringLiteral("--code"), QStringLiteral("jade"), QStringLiteral("ruby") };
    QTest::newRow("unknown option") << QStringList { QStringLiteral("--frobnicate") };
    QTest::newRow("--list with an argument")
        << QStringList { QStringLiteral("--list"), QStringLiteral("jade") };
    // Qt itself would abort when it finds no window system.
    QTest::newRow("editor without a display") << QStringList {};
}

void TestCli::badUsage()
{
    QFETCH(QStringList, arguments);

    const Result result = runVelto(arguments);

    QVERIFY(result.nExitCode > 0);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.endsWith('\n'), result.err.constData());
}

void TestCli::help()
{
    const Result result = runVelto({ QStringLiteral("--help") });

    QCOMPARE(result.nExitCode, 0);
    for (const char *pszOption : { "--list", "--code", "--help", "--version" })
        QVERIFY2(result.out.contains(pszOption), pszOption);
    QCOMPARE(result.err, QByteArray());
}

void TestCli::version()
{
    const Result result = runVelto({ QStringLiteral("--version") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, QByteArray("velto 1.0.0.1\n"));
    QCOMPARE(result.err, QByteArray());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
