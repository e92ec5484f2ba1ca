#include "tests/support/HeadlessRun.h"

#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/core/NumberText.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Kept once made: the GLSL table pastes every block twice.
QByteArray exported(const char *pszFormat, const QString &strName)
{
    static QHash<QString, QByteArray> s_exports;
    const QString strKey = QString::fromLatin1(pszFormat) + ' ' + strName;
    if (!s_exports.contains(strKey)) {
        const HeadlessResult result = runHeadless({ QStringLiteral("--export"),
                                                    QString::fromLatin1(pszFormat), strName });
        s_exports.insert(strKey, result.nExitCode == 0 && result.err.isEmpty() ? result.out : QByteArray());
    }
    return s_exports.value(strKey);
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
    void glslBlocksCompile_data();
    void glslBlocksCompile();
    void glslNames_data();
    void glslNames();
    void mtlReadsBackInAssimp_data();
    void mtlReadsBackInAssimp();
    void jsonRoundTrips();

private:
    bool validates(const QByteArray &shader, bool bVertex);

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

// "#version V", two material blocks and a Phong shader for the stage, whose locals are named
// as the code text names its declarations.
QByteArray phongShader(const QString &strVersion, bool bVertex, const QByteArray &first,
                       const QString &strFirst, const QByteArray &second, const QString &strSecond)
{
    const bool bModern = strVersion == QLatin1String("330 core") || strVersion == QLatin1String("300 es");
    QByteArray shader = "#version " + strVersion.toLatin1() + "\n" + first + second;
    shader += "#ifdef GL_ES\nprecision mediump float;\n#endif\n";
    if (bVertex) {
        shader += bModern ? "in vec3 normal;\nin vec4 position;\nout vec4 colour;\n"
                          : "attribute vec3 normal;\nattribute vec4 position;\nvarying vec4 colour;\n";
    } else {
        shader += bModern ? "in vec3 normal;\nout vec4 colour;\n" : "varying vec3 normal;\n";
    }
    shader += "vec4 phong(Material m, vec3 n)\n"
              "{\n"
              "    vec3 l = vec3(0.0, 0.0, 1.0);\n"
              "    vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));\n"
              "    vec4 amb = m.ambient * 0.2;\n"
              "    vec4 diff = m.diffuse * max(dot(n, l), 0.0);\n"
              "    float shine = m.shininess;\n"
              "    vec4 spec = m.specular * pow(max(dot(n, h), 0.0), shine);\n"
              "    return amb + diff + spec;\n"
              "}\n"
              "void main()\n"
              "{\n"
              "    vec4 amb = " + strFirst.toLatin1() + ".ambient;\n"
              "    vec4 diff = " + strSecond.toLatin1() + ".diffuse;\n"
              "    vec4 lit = phong(" + strFirst.toLatin1() + ", normalize(normal)) + phong("
                  + strSecond.toLatin1() + ", normalize(normal)) + amb * diff;\n";
    if (bVertex)
        shader += "    colour = lit;\n    gl_Position = position;\n";
    else
        shader += bModern ? "    colour = lit;\n" : "    gl_FragColor = lit;\n";
    shader += "}\n";
    return shader;
}

const char *const kGlslVersions[] = { "120", "330 core", "100", "300 es" };

void TestExport::glslBlocksCompile_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("vertex");

    for (int i = 0; i < kMaterialCount; ++i) {
        const QString strFirst = QString::fromLatin1(static_cast<const char *>(g_materialNames[i]));
        const QString strSecond = QString::fromLatin1(
            static_cast<const char *>(g_materialNames[(i + 1) % kMaterialCount]));
        for (const char *pszVersion : kGlslVersions) {
            QTest::addRow("%s with %s, %s", qPrintable(strFirst), qPrintable(strSecond), pszVersion)
                << strFirst << strSecond << QString::fromLatin1(pszVersion) << false;
        }
    }
    for (const char *pszVersion : kGlslVersions) {
        QTest::addRow("vertex stage, %s", pszVersion)
            << QStringLiteral("GOLD") << QStringLiteral("SILVER") << QString::fromLatin1(pszVersion) << true;
    }
}

// Every preset's block, beside another's, in each version a shader programmer may write.
void TestExport::glslBlocksCompile()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, version);
    QFETCH(bool, vertex);

    const QByteArray shader = phongShader(version, vertex, exported("glsl", first), first.toLower(),
                                          exported("glsl", second), second.toLower());
    QVERIFY(validates(shader, vertex));
}

void TestExport::glslNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");

    QTest::newRow("keyword") << "float" << "float_material";
    QTest::newRow("reserved word") << "Input" << "input_material";
    QTest::newRow("built-in function") << "dot" << "dot_material";
    QTest::newRow("main") << "main" << "main_material";
    QTest::newRow("gl_ prefix") << "GL_Position" << "material_gl_position";
    QTest::newRow("double underscore") << "a__b_" << "a_b";
    QTest::newRow("leading digit") << "3d print" << "material_3d_print";
    QTest::newRow("spaces and punctuation") << "My gold (v2)!" << "my_gold_v2";
    QTest::newRow("non-ASCII letters") << "Gr\u00fcn" << "gr_n";
    QTest::newRow("nothing usable") << "***" << "material";
    QTest::newRow("line end and backslash in the comment") << "a\nb\\" << "a_b";
}

// A material from a file carries its own name into the shader, made one identifier that no
// GLSL version reserves; the block still goes beside a preset's in one shader.
void TestExport::glslNames()
{
    QFETCH(QString, name);
    QFETCH(QString, identifier);

    QJsonObject material = QJsonDocument::fromJson(exported("json", QStringLiteral("ruby"))).object();
    material.insert(QStringLiteral("name"), name);
    const QString strPath = m_dir.filePath(QStringLiteral("named.json"));
    QVERIFY(writeFile(strPath, QJsonDocument(material).toJson()));
    const HeadlessResult result = runHeadless({ QStringLiteral("--export"), QStringLiteral("glsl"),
                                                QStringLiteral("--from"), strPath });
    QCOMPARE(result.nExitCode, 0);
    QVERIFY(result.out.contains("\nconst Material " + identifier.toLatin1() + " = Material(\n"));

    for (const char *pszVersion : kGlslVersions) {
        const QByteArray shader = phongShader(QString::fromLatin1(pszVersion), false, result.out,
                                              identifier, exported("glsl", QStringLiteral("jade")),
                                              QStringLiteral("jade"));
        QVERIFY2(validates(shader, false), pszVersion);
    }
}

bool TestExport::validates(const QByteArray &shader, bool bVertex)
{
    const QString strValidator = QStandardPaths::findExecutable(QStringLiteral("glslangValidator"));
    if (strValidator.isEmpty()) {
        qWarning("glslangValidator (glslang-tools) is needed");
        return false;
    }
    const QString strPath = m_dir.filePath(bVertex ? QStringLiteral("shader.vert") : QStringLiteral("shader.frag"));
    if (!writeFile(strPath, shader))
        return false;
    QByteArray output;
    if (runTool(strValidator, { strPath }, &output) == 0 && !output.contains("ERROR"))
        return true;
    qWarning("%s\n%s", output.constData(), shader.constData());
    return false;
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
