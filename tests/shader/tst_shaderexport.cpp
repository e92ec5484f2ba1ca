/*
 * Checks the generated preview shaders from text to picture. shaderText calls the generator
 * directly: its result is judged by glslangValidator through linkErrors, serves as the exact text
 * that --export has to print, and is searched for the material's values. The last test leaves the
 * text alone and compares two pictures rendered from the command line, one for each pipeline.
 * Files go to one temporary folder, and the validator must be installed before any test can run.
 */
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include "codegen/PreviewShader.h"
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "platform/core/NumberText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray shaderText(ShaderStage eStage, GlslVersion eVersion, int nPreset, const char *pszName)
{
    // The preset gives the numbers and pszName only the name, so a test can pair a preset with any
    // name. The returned QByteArray is a copy and outlives the CString.
    const CString strText
        = MakePreviewShader(eStage, eVersion, MakeCodeInput(GetPresetMaterial(nPreset)), pszName);
    return QByteArray(static_cast<const char *>(strText));
}

// glslang compiles both stages and links them, so the outputs must meet the inputs; the
// validator's messages, or an empty text when it accepts them.
QByteArray linkErrors(const QString &strDir, const QByteArray &vertex, const QByteArray &fragment)
{
    // glslang tells the stage from the extension, so .vert and .frag are needed. The base name is
    // the same for each pair, which is enough because a pair is judged before the next is written.
    const QString strVertex = strDir + QStringLiteral("/pair.vert");
    const QString strFragment = strDir + QStringLiteral("/pair.frag");
    if (!writeFile(strVertex, vertex) || !writeFile(strFragment, fragment))
        return "cannot write the shaders";
    QByteArray output;
    const int nExit = runTool(QStringLiteral("glslangValidator"),
                              { QStringLiteral("-l"), strVertex, strFragment }, &output);
    // A negative code is kept apart from a refusal, so that a tool that did not run is not taken
    // for a fault in the shaders.
    if (nExit < 0)
        return "glslangValidator did not run";
    return nExit == 0 ? QByteArray() : output;
}

// A value as the shaders write it: the box text as a float constant's digits.
QString glslDigits(float fValue)
{
    return QString::fromLatin1(static_cast<const char *>(AsFloatDigits(AfxFloatToText(fValue))));
}

// The three numbers of a colour get a fixed fourth of 1.0. Spaces and commas count, since the
// result is searched for literally in the shader's text.
QString vec4Text(const float (&colour)[3])
{
    return QStringLiteral("vec4(%1, %2, %3, 1.0)")
        .arg(glslDigits(colour[0]), glslDigits(colour[1]), glslDigits(colour[2]));
}

} // namespace

class TestShaderExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pairValidates_data();
    void pairValidates();
    void printedAsMade_data();
    void printedAsMade();
    void materialIsTheDefault_data();
    void materialIsTheDefault();
    void renderedThroughTheShaders();

private:
    QTemporaryDir m_dir;
};

void TestShaderExport::initTestCase()
{
    // A missing validator fails the run instead of skipping it, so the shaders cannot go unchecked
    // unnoticed.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("glslangValidator")).isEmpty(),
             "glslangValidator is not installed (glslang-tools)");
}

void TestShaderExport::pairValidates_data()
{
    QTest::addColumn<GlslVersion>("eVersion");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("1.20") << GlslVersion::Glsl120 << QByteArray();
    QTest::newRow("3.30 core") << GlslVersion::Glsl330 << QByteArray();
    QTest::newRow("ES 3.00") << GlslVersion::Glsl300es << QByteArray();
    // A material read from a file may bring any name into the opening comment.
    QTest::newRow("name with a line end")
        << GlslVersion::Glsl330 << QByteArray("mine\nvoid main() {}");
    // If the line end were kept, the text after it would fall out of a line comment: #error would
    // stop the compilation here, and in the row above a second main would clash with the shader's
    // own.
    QTest::newRow("ES name with a line end")
        << GlslVersion::Glsl300es << QByteArray("mine\r\n#error");
}

void TestShaderExport::pairValidates()
{
    QFETCH(GlslVersion, eVersion);
    QFETCH(QByteArray, name);

    // Every preset's numbers in the versions; a strange name needs only one of them.
    const int nPresets = name.isEmpty() ? kMaterialCount : 1;
    for (int i = 0; i < nPresets; ++i) {
        // An empty name in the row stands for the preset's own name, which changes with each turn
        // of the loop.
        const char *pszName
            = name.isEmpty() ? static_cast<const char *>(g_materialNames[i]) : name.constData();
        const QByteArray errors
            = linkErrors(m_dir.path(), shaderText(ShaderStage::Vertex, eVersion, i, pszName),
                         shaderText(ShaderStage::Fragment, eVersion, i, pszName));
        QVERIFY2(errors.isEmpty(), (QByteArray(g_materialNames[i]) + ": " + errors).constData());
    }
}

void TestShaderExport::printedAsMade_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ShaderStage>("eStage");
    QTest::addColumn<GlslVersion>("eVersion");

    // Puts --export and the stage in front, so that a row lists only what varies: the preset, the
    // version and their order.
    const auto request = [](const char *pszStage, const QStringList &rest) {
        return QStringList{ QStringLiteral("--export"), QString::fromLatin1(pszStage) } + rest;
    };
    const QString strGlsl = QStringLiteral("--glsl");
    QTest::newRow("vertex, 3.30 unasked") << request("vert", { QStringLiteral("ruby") })
                                          << ShaderStage::Vertex << GlslVersion::Glsl330;
    QTest::newRow("fragment, 3.30 unasked") << request("frag", { QStringLiteral("ruby") })
                                            << ShaderStage::Fragment << GlslVersion::Glsl330;
    QTest::newRow("vertex 1.20") << request(
        "vert", { QStringLiteral("ruby"), strGlsl, QStringLiteral("120") })
                                 << ShaderStage::Vertex << GlslVersion::Glsl120;
    QTest::newRow("fragment 1.20, version first")
        << request("frag", { strGlsl, QStringLiteral("120"), QStringLiteral("ruby") })
        << ShaderStage::Fragment << GlslVersion::Glsl120;
    // The index has to be the ruby's, because printedAsMade compares each row with the ruby's
    // text.
    QTest::newRow("vertex ES 3.00 by index")
        << request("vert", { QStringLiteral("4"), strGlsl, QStringLiteral("300es") })
        << ShaderStage::Vertex << GlslVersion::Glsl300es;
    // The preset is typed in capitals here and in small letters in other rows; both must find the
    // same one.
    QTest::newRow("fragment 3.30 asked")
        << request("frag", { QStringLiteral("RUBY"), strGlsl, QStringLiteral("330") })
        << ShaderStage::Fragment << GlslVersion::Glsl330;
}

void TestShaderExport::printedAsMade()
{
    QFETCH(QStringList, arguments);
    QFETCH(ShaderStage, eStage);
    QFETCH(GlslVersion, eVersion);

    const HeadlessResult result = runHeadless(arguments);

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.err, QByteArray());
    // The whole output must match byte for byte. The expected name is RUBY in each row, so the
    // text carries that name even when the request said "ruby" or 4.
    QCOMPARE(result.out, shaderText(eStage, eVersion, FindPreset("ruby"), "RUBY"));
}

void TestShaderExport::materialIsTheDefault_data()
{
    QTest::addColumn<GlslVersion>("eVersion");
    QTest::addColumn<bool>("bInitialisers");

    QTest::newRow("1.20") << GlslVersion::Glsl120 << true;
    QTest::newRow("3.30 core") << GlslVersion::Glsl330 << true;
    // GLSL ES does not allow a uniform to have an initialiser, so for this version the values are
    // looked for in comment lines.
    QTest::newRow("ES 3.00, in the comment") << GlslVersion::Glsl300es << false;
}

void TestShaderExport::materialIsTheDefault()
{
    QFETCH(GlslVersion, eVersion);
    QFETCH(bool, bInitialisers);
    const int nPreset = FindPreset("gold");
    const Material values = GetPresetMaterial(nPreset);
    const QString strText
        = QString::fromLatin1(shaderText(ShaderStage::Vertex, eVersion, nPreset, "GOLD"));

    // The pieces make up one whole line. With initialisers the light matches "uniform vec3
    // uLightDirection = vec3(20.0, 30.0, 10.0);", and without them "//   uLightDirection
    // vec3(20.0, 30.0, 10.0)". The line ends on both sides keep a longer value or a name inside
    // other text from matching.
    const QString strPrefix
        = bInitialisers ? QStringLiteral("\nuniform \\w+ ") : QStringLiteral("\n//   ");
    const QString strAssign = bInitialisers ? QStringLiteral(" = ") : QStringLiteral(" ");
    const QString strEnd = bInitialisers ? QStringLiteral(";\n") : QStringLiteral("\n");
    // The value is escaped because its brackets and dots would otherwise act as pattern signs.
    const auto has = [&](const char *pszUniform, const QString &strValue) {
        return strText.contains(
            QRegularExpression(strPrefix + QString::fromLatin1(pszUniform) + strAssign
                               + QRegularExpression::escape(strValue) + strEnd));
    };
    QVERIFY(has("uMaterialAmbient", vec4Text(values.ambient)));
    QVERIFY(has("uMaterialDiffuse", vec4Text(values.diffuse)));
    QVERIFY(has("uMaterialSpecular", vec4Text(values.specular)));
    QVERIFY(has("uMaterialShininess", glslDigits(values.shininess)));
    // The light and the global ambient do not come from the preset, so their values are written
    // out here.
    QVERIFY(has("uLightDirection", QStringLiteral("vec3(20.0, 30.0, 10.0)")));
    QVERIFY(has("uGlobalAmbient", QStringLiteral("vec4(0.2, 0.2, 0.2, 1.0)")));
    // The opposite check: no uniform at all may be initialised in the ES text, while the others
    // must have at least one. [^;]* keeps the match inside a single declaration.
    QCOMPARE(strText.contains(QRegularExpression(QStringLiteral("\nuniform [^;]*="))),
             bInitialisers);
}

// The request end to end: the shader pipeline's picture is the fixed pipeline's.
void TestShaderExport::renderedThroughTheShaders()
{
    QImage pictures[2];
    const char *const pipelines[] = { "fixed", "shader" };
    // The two runs differ only in the pipeline and the output path, so any difference in the
    // pictures comes from the pipeline.
    for (int i = 0; i < 2; ++i) {
        const QString strPath
            = m_dir.filePath(QString::fromLatin1(pipelines[i]) + QStringLiteral(".png"));
        const HeadlessResult result = runHeadless(
            { QStringLiteral("--render"), QStringLiteral("brass"), QStringLiteral("-o"), strPath,
              QStringLiteral("--shape"), QStringLiteral("surface"), QStringLiteral("--shading"),
              QStringLiteral("flat"), QStringLiteral("--angles"), QStringLiteral("20,30"),
              QStringLiteral("--pipeline"), QString::fromLatin1(pipelines[i]) });
        QCOMPARE(result.nExitCode, 0);
        QCOMPARE(result.err, QByteArray());
        pictures[i] = readPicture(strPath);
        QVERIFY(!pictures[i].isNull());
    }
    // The loops below read both pictures at the same x and y, within the bounds of the first, so
    // the sizes must agree before they start.
    QCOMPARE(pictures[1].size(), pictures[0].size());
    int nBeyond = 0;
    int nObject = 0;
    for (int y = 0; y < pictures[0].height(); ++y) {
        for (int x = 0; x < pictures[0].width(); ++x) {
            const QRgb fixed = pictures[0].pixel(x, y);
            const QRgb shader = pictures[1].pixel(x, y);
            // Pixels of exactly this grey count as background, all others as part of the shape.
            if (fixed != qRgb(204, 204, 204))
                ++nObject;
            // A pixel is beyond when any one channel differs by more than 2; it is counted once,
            // however many channels do. Alpha is not compared.
            if (qAbs(qRed(fixed) - qRed(shader)) > 2 || qAbs(qGreen(fixed) - qGreen(shader)) > 2
                || qAbs(qBlue(fixed) - qBlue(shader)) > 2) {
                ++nBeyond;
            }
        }
    }
    // Two pictures of bare background would agree perfectly, so the shape must be seen to cover a
    // fair area first.
    QVERIFY2(nObject > 10000, "the surface is missing from the fixed picture");
    // At most one pixel in 200 may be beyond, rounded down: a picture of 200 by 150 has 30000
    // pixels and allows 150. The count is the message on failure.
    QVERIFY2(nBeyond <= pictures[0].width() * pictures[0].height() / 200,
             QByteArray::number(nBeyond));
}

QTEST_APPLESS_MAIN(TestShaderExport)
#include "tst_shaderexport.moc"
