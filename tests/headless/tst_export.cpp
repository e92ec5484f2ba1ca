#include "tests/headless/HeadlessRun.h"

#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/NumberText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QByteArray exported(const char *pszFormat, const QString &strName)
{
    const HeadlessResult result = runHeadless({ QStringLiteral("--export"),
                                                QString::fromLatin1(pszFormat), strName });
    return result.nExitCode == 0 && result.err.isEmpty() ? result.out : QByteArray();
}

bool writeFile(const QString &strPath, const QByteArray &contents)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Runs a tool to its end; its exit code, or -1 when it did not run.
int runTool(const QString &strProgram, const QStringList &arguments, QByteArray *pOutput = nullptr)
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

// The box text of a value, which is what every export must carry.
QString boxText(float fValue)
{
    return QString::fromLatin1(static_cast<const char *>(AfxFloatToText(fValue)));
}

QString boxTexts(const float (&colour)[3])
{
    return boxText(colour[0]) + ' ' + boxText(colour[1]) + ' ' + boxText(colour[2]);
}

// "0.0215 0.1745 0.0215" from assimp's dump, rounded back to the box texts.
QString dumpedTexts(const QString &strDump)
{
    QStringList texts;
    for (const QString &strNumber : strDump.simplified().split(' '))
        texts << boxText(strNumber.toFloat());
    return texts.join(' ');
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void cEqualsCode();
    void glslCompiles_data();
    void glslCompiles();
    void mtlReadsBackInAssimp_data();
    void mtlReadsBackInAssimp();
    void jsonRoundTrips();

private:
    QTemporaryDir m_dir;
};

void TestExport::cEqualsCode()
{
    for (int i = 0; i < kMaterialCount; ++i) {
        const QString strName = QString::fromLatin1(static_cast<const char *>(g_materialNames[i]));
        const QByteArray code = runHeadless({ QStringLiteral("--code"), strName }).out;
        QVERIFY(!code.isEmpty());
        QCOMPARE(exported("c", strName), code);
    }
}

void TestExport::glslCompiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("shader");

    const QByteArray legacy = "#version 120\n%BLOCK%"
                              "void main() { gl_FragColor = amb + diff + spec * (shine / 128.0); }\n";
    const QByteArray core = "#version 330 core\nout vec4 colour;\n%BLOCK%"
                            "void main() { colour = amb + diff + spec * (shine / 128.0); }\n";
    // CYAN_PLASTIC has colours of "0" and a whole-number shininess, 32.
    for (const char *pszName : { "EMERALD", "CYAN_PLASTIC", "BRASS" }) {
        QTest::addRow("%s 1.20", pszName) << QString::fromLatin1(pszName) << legacy;
        QTest::addRow("%s 3.30 core", pszName) << QString::fromLatin1(pszName) << core;
    }
}

void TestExport::glslCompiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, shader);
    const QString strValidator = QStandardPaths::findExecutable(QStringLiteral("glslangValidator"));
    QVERIFY2(!strValidator.isEmpty(), "glslangValidator (glslang-tools) is needed");

    const QByteArray block = exported("glsl", name);
    QVERIFY(block.contains("const vec4 amb = vec4(") && block.contains("const float shine = "));
    const QString strPath = m_dir.filePath(name + QStringLiteral(".frag"));
    QVERIFY(writeFile(strPath, QByteArray(shader).replace("%BLOCK%", block)));

    QByteArray output;
    QCOMPARE(runTool(strValidator, { strPath }, &output), 0);
    QVERIFY2(!output.contains("ERROR"), output.constData());
}

void TestExport::mtlReadsBackInAssimp_data()
{
    QTest::addColumn<int>("index");

    for (int i : { 0, 6, 13, 27 })
        QTest::newRow(g_materialNames[i]) << i;
}

void TestExport::mtlReadsBackInAssimp()
{
    QFETCH(int, index);
    const QString strAssimp = QStandardPaths::findExecutable(QStringLiteral("assimp"));
    QVERIFY2(!strAssimp.isEmpty(), "assimp (assimp-utils) is needed");
    const QString strName = QString::fromLatin1(static_cast<const char *>(g_materialNames[index])).toLower();

    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("material.mtl")),
                      exported("mtl", QString::number(index))));
    const QString strObj = m_dir.filePath(QStringLiteral("triangle.obj"));
    QVERIFY(writeFile(strObj, "mtllib material.mtl\nusemtl " + strName.toLatin1()
                                  + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));

    QByteArray info;
    QCOMPARE(runTool(strAssimp, { QStringLiteral("info"), strObj }, &info), 0);
    QVERIFY2(info.contains("'" + strName.toLatin1() + "'"), info.constData());

    // The dump holds the values that assimp read, material by material.
    const QString strDump = m_dir.filePath(QStringLiteral("triangle.assxml"));
    QCOMPARE(runTool(strAssimp, { QStringLiteral("dump"), strObj, strDump }), 0);
    QFile dump(strDump);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&dump);
    QMap<QString, QString> properties;
    QString strMaterial;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("MatProperty"))
            continue;
        const QString strKey = xml.attributes().value(QLatin1String("key")).toString();
        const QString strValue = xml.readElementText().trimmed();
        if (strKey == QLatin1String("?mat.name"))
            strMaterial = strValue;
        else if (strMaterial == '"' + strName + '"')
            properties.insert(strKey, strValue);
    }
    QVERIFY(!xml.hasError());

    const MaterialValues values = GetPresetValues(index);
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("$clr.ambient"))), boxTexts(values.ambient));
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("$clr.diffuse"))), boxTexts(values.diffuse));
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("$clr.specular"))), boxTexts(values.specular));
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("$mat.shininess"))), boxText(values.shininess));
}

void TestExport::jsonRoundTrips()
{
    for (int i = 0; i < kMaterialCount; ++i) {
        const QByteArray json = exported("json", QString::fromLatin1(static_cast<const char *>(g_materialNames[i])));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject object = document.object();
        QCOMPARE(object.value(QLatin1String("name")).toString(), QString::fromLatin1(static_cast<const char *>(g_materialNames[i])));

        const MaterialValues values = GetPresetValues(i);
        const struct
        {
            const char *pszKey;
            const float (&colour)[3];
        } colours[] = { { "ambient", values.ambient }, { "diffuse", values.diffuse },
                        { "specular", values.specular } };
        for (const auto &colour : colours) {
            const QJsonArray array = object.value(QLatin1String(colour.pszKey)).toArray();
            QCOMPARE(array.size(), 4);
            for (int c = 0; c < 3; ++c)
                QCOMPARE(boxText(static_cast<float>(array.at(c).toDouble())), boxText(colour.colour[c]));
            QCOMPARE(array.at(3).toDouble(), 1.0);
        }
        QCOMPARE(boxText(static_cast<float>(object.value(QLatin1String("shininess")).toDouble())),
                 boxText(values.shininess));

        // What comes back writes out as it went in.
        QCOMPARE(QJsonDocument::fromJson(document.toJson()), document);
    }
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
