/*
 * Checks the export formats by giving their output to the tools that would read it. C text is
 * compared with what --code prints, GLSL blocks are built into whole shaders for glslangValidator,
 * material libraries are looked up through an OBJ by tinyobjloader or assimp, and JSON is parsed
 * and compared with the preset table. Presets come through a cache, while renamed materials start
 * as a preset's JSON, get a new name and go back in with --from. Helpers report trouble as an
 * empty or false result, which the calling test turns into a failure.
 */
#include "tests/support/BoxText.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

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
    // The key is format, blank, name, such as "glsl JADE". The formats contain no blank, so two
    // different requests cannot share a key.
    static QHash<QString, QByteArray> s_exports;
    const QString strKey = QString::fromLatin1(pszFormat) + ' ' + strName;
    if (!s_exports.contains(strKey)) {
        const HeadlessResult result
            = runHeadless({ QStringLiteral("--export"), QString::fromLatin1(pszFormat), strName });
        // A failed run is kept as an empty array too and is not tried again, so later rows that
        // need the same export fail the same way.
        s_exports.insert(strKey,
                         result.nExitCode == 0 && result.err.isEmpty() ? result.out : QByteArray());
    }
    return s_exports.value(strKey);
}

// "0.0215 0.1745 0.0215" from assimp's dump, rounded back to the box texts.
QString dumpedTexts(const QString &strDump)
{
    // Going through float removes differences in how readers print. The float nearest 0.1 may
    // arrive as 0.10000000149011612, which reads back to the same float and so gives the same
    // text. An absent property arrives as an empty string and becomes the single text of 0, which
    // does not match a colour's three.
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
    void objFindsItsMaterial_data();
    void objFindsItsMaterial();
    void jsonRoundTrips();

private:
    bool validates(const QByteArray &shader, bool bVertex);
    QMap<QString, QString> tinyobjloaderMaterial(const QString &strObj);
    QMap<QString, QString> assimpMaterial(const QString &strObj);

    // Files here are overwritten from row to row; named.json and the shader files hold only the
    // latest case.
    QTemporaryDir m_dir;
};

void TestExport::cEqualsCode()
{
    for (int i = 0; i < kMaterialCount; ++i) {
        const QString strName = QString::fromLatin1(static_cast<const char *>(g_materialNames[i]));
        const QByteArray code = runHeadless({ QStringLiteral("--code"), strName }).out;
        // Without this, two failed runs would compare equal as empty texts and the test would
        // pass.
        QVERIFY(!code.isEmpty());
        QCOMPARE(exported("c", strName), code);
    }
}

// "#version V", two material blocks and a Phong shader for the stage, whose locals are named
// as the code text names its declarations.
QByteArray phongShader(const QString &strVersion, bool bVertex, const QByteArray &first,
                       const QString &strFirst, const QByteArray &second, const QString &strSecond)
{
    // These two versions declare stage variables with in and out; 120 and 100 still use attribute
    // and varying, and write gl_FragColor.
    const bool bModern
        = strVersion == QLatin1String("330 core") || strVersion == QLatin1String("300 es");
    // #version has to come before everything else. The blocks follow at once, ahead of the default
    // precision below, so in an ES fragment shader they must bring their own precision for float.
    // With two blocks in a row, the second also shows that the shared struct is not defined twice.
    QByteArray shader = "#version " + strVersion.toLatin1() + "\n" + first + second;
    // GL_ES is defined only by the ES versions, where a fragment shader has no default precision
    // for float. Desktop versions skip the statement.
    shader += "#ifdef GL_ES\nprecision mediump float;\n#endif\n";
    // The shader's own material, as most Phong shaders declare it.
    shader += "struct Material\n{\n    vec4 ambient;\n    vec4 diffuse;\n    vec4 specular;\n    "
              "float shininess;\n};\n"
              "uniform Material material;\n";
    // The vertex stage passes a finished colour on, while the fragment stage receives a normal and
    // lights it itself; the shared code below needs only normal in either case.
    if (bVertex) {
        shader += bModern
            ? "in vec3 normal;\nin vec4 position;\nout vec4 colour;\n"
            : "attribute vec3 normal;\nattribute vec4 position;\nvarying vec4 colour;\n";
    } else {
        shader += bModern ? "in vec3 normal;\nout vec4 colour;\n" : "varying vec3 normal;\n";
    }
    // Both constants are used by name and passed as VeltoMaterial, so a block with another
    // identifier, another struct name or a colour that is not a vec4 fails to compile. The locals
    // amb, diff, spec and shine would clash with any macro of that name left behind by a block.
    shader += "vec4 phong(VeltoMaterial m, vec3 n)\n"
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
              "    vec4 amb = "
        + strFirst.toLatin1()
        + ".ambient;\n"
          "    vec4 diff = "
        + strSecond.toLatin1()
        + ".diffuse;\n"
          "    vec4 lit = phong("
        + strFirst.toLatin1() + ", normalize(normal)) + phong(" + strSecond.toLatin1()
        + ", normalize(normal)) + amb * diff * material.diffuse;\n";
    // Each stage ends in the output its version knows: the vertex stage must also set gl_Position,
    // and the fragment stage writes its own out variable or gl_FragColor.
    if (bVertex)
        shader += "    colour = lit;\n    gl_Position = position;\n";
    else
        shader += bModern ? "    colour = lit;\n" : "    gl_FragColor = lit;\n";
    shader += "}\n";
    return shader;
}

// An older and a newer version of desktop GLSL, then the same pair for ES.
const char *const kGlslVersions[] = { "120", "330 core", "100", "300 es" };

void TestExport::glslBlocksCompile_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("vertex");

    for (int i = 0; i < kMaterialCount; ++i) {
        const QString strFirst = QString::fromLatin1(static_cast<const char *>(g_materialNames[i]));
        // The remainder wraps the last preset round to the first: with 28 presets, 27 is paired
        // with 28 % 28 = 0. Each preset therefore stands once as the first block and once as the
        // second.
        const QString strSecond = QString::fromLatin1(
            static_cast<const char *>(g_materialNames[(i + 1) % kMaterialCount]));
        for (const char *pszVersion : kGlslVersions) {
            QTest::addRow("%s with %s, %s", qPrintable(strFirst), qPrintable(strSecond), pszVersion)
                << strFirst << strSecond << QString::fromLatin1(pszVersion) << false;
        }
    }
    // One pair is enough here, since the exported text does not depend on the stage; only the
    // shader around it changes.
    for (const char *pszVersion : kGlslVersions) {
        QTest::addRow("vertex stage, %s", pszVersion)
            << QStringLiteral("GOLD") << QStringLiteral("SILVER") << QString::fromLatin1(pszVersion)
            << true;
    }
}

// Every preset's block, beside another's, in each version a shader programmer may write.
void TestExport::glslBlocksCompile()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, version);
    QFETCH(bool, vertex);

    // The preset's name serves both as the export's argument and as the identifier the shader
    // refers to, so the block must declare its constant under exactly that name.
    const QByteArray shader = phongShader(version, vertex, exported("glsl", first), first,
                                          exported("glsl", second), second);
    QVERIFY(validates(shader, vertex));
}

void TestExport::glslNames_data()
{
    // Each row gives a material name, the identifier expected in the shader and the text expected
    // in the comment. The identifier may be altered to suit GLSL, while the comment stays as close
    // to the name as one line allows.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");

    QTest::addColumn<QString>("comment"); // the block's first line, after "// "

    QTest::newRow("case kept") << "Gold"
                               << "Gold"
                               << "Gold";
    QTest::newRow("keyword") << "float"
                             << "velto_float"
                             << "float";
    QTest::newRow("reserved word") << "input"
                                   << "velto_input"
                                   << "input";
    // GLSL tells case apart, so Input is an ordinary identifier and needs no prefix, unlike input
    // above.
    QTest::newRow("reserved word in another case") << "Input"
                                                   << "Input"
                                                   << "Input";
    QTest::newRow("sampler type") << "sampler2D"
                                  << "velto_sampler2D"
                                  << "sampler2D";
    QTest::newRow("built-in function") << "dot"
                                       << "velto_dot"
                                       << "dot";
    QTest::newRow("camel-case built-in function") << "texelFetch"
                                                  << "velto_texelFetch"
                                                  << "texelFetch";
    QTest::newRow("main") << "main"
                          << "velto_main"
                          << "main";
    // phongShader() declares a uniform called material and a struct called Material, so an
    // unprefixed constant would be a second declaration of the same name.
    QTest::newRow("the shader's own uniform") << "material"
                                              << "velto_material"
                                              << "material";
    QTest::newRow("the shader's own struct") << "Material"
                                             << "velto_Material"
                                             << "Material";
    QTest::newRow("the block's struct") << "VeltoMaterial"
                                        << "velto_VeltoMaterial"
                                        << "VeltoMaterial";
    // The preprocessor would replace an identifier spelled like a defined macro before the
    // compiler saw it, hence the prefix here and for GL_ES below.
    QTest::newRow("the block's macro") << "VELTO_PRECISION"
                                       << "velto_VELTO_PRECISION"
                                       << "VELTO_PRECISION";
    // GLSL keeps names that begin with gl_ for itself.
    QTest::newRow("gl_ prefix") << "gl_Position"
                                << "velto_gl_Position"
                                << "gl_Position";
    QTest::newRow("a GL_ macro") << "GL_ES"
                                 << "velto_GL_ES"
                                 << "GL_ES";
    // GLSL also reserves names containing two underscores in a row, so a run shrinks to one; the
    // underscore at the end is dropped.
    QTest::newRow("double underscore") << "a__b_"
                                       << "a_b"
                                       << "a__b_";
    // An identifier cannot begin with a digit, so the prefix goes in front and the digits stay.
    QTest::newRow("leading digit") << "3d print"
                                   << "velto_3d_print"
                                   << "3d print";
    QTest::newRow("leading zero") << "007"
                                  << "velto_007"
                                  << "007";
    QTest::newRow("leading punctuation") << "(v2) gold"
                                         << "v2_gold"
                                         << "(v2) gold";
    // Blank plus bracket gives one underscore, not two, and the closing bracket and exclamation
    // mark at the end leave none.
    QTest::newRow("spaces, dots and punctuation") << "My gold.001 (v2)!"
                                                  << "My_gold_001_v2"
                                                  << "My gold.001 (v2)!";
    // The letter takes two bytes in UTF-8 but yields a single underscore; the comment keeps the
    // letter itself.
    QTest::newRow("non-ASCII letters") << "Gr\u00fcn"
                                       << "Gr_n"
                                       << "Gr\u00fcn";
    // With no character left, a fallback is used, the same identifier that a material called
    // material receives.
    QTest::newRow("nothing usable") << "***"
                                    << "velto_material"
                                    << "***";
    // A line end would cut the comment short and put the rest of the name into the code. A
    // backslash at its end could join the next line, the #ifndef, to the comment. Each becomes an
    // underscore, so the comment reads a_b_ while the identifier loses the last one.
    QTest::newRow("line end and backslash in the comment") << "a\nb\\"
                                                           << "a_b"
                                                           << "a_b_";
}

// A material from a file carries its own name into the shader, made one identifier that no
// GLSL version reserves; the block still goes beside a preset's in one shader.
void TestExport::glslNames()
{
    QFETCH(QString, name);
    QFETCH(QString, identifier);
    QFETCH(QString, comment);

    // Ruby only lends its values; the name is the one thing that differs between rows.
    QJsonObject material
        = QJsonDocument::fromJson(exported("json", QStringLiteral("ruby"))).object();
    material.insert(QStringLiteral("name"), name);
    const QString strPath = m_dir.filePath(QStringLiteral("named.json"));
    QVERIFY(writeFile(strPath, QJsonDocument(material).toJson()));
    const HeadlessResult result = runHeadless(
        { QStringLiteral("--export"), QStringLiteral("glsl"), QStringLiteral("--from"), strPath });
    QCOMPARE(result.nExitCode, 0);
    // Pins the first two lines together, so a name that spilled out of the comment would push the
    // guard away and fail here.
    QVERIFY(result.out.startsWith("// " + comment.toUtf8() + "\n#ifndef VELTO_MATERIAL\n"));
    QVERIFY(result.out.contains("\nconst VeltoMaterial " + identifier.toLatin1()
                                + " = VeltoMaterial(\n"));

    // The same exported text must hold in all four versions, so one export is placed in four
    // shaders.
    for (const char *pszVersion : kGlslVersions) {
        const QByteArray shader
            = phongShader(QString::fromLatin1(pszVersion), false, result.out, identifier,
                          exported("glsl", QStringLiteral("JADE")), QStringLiteral("JADE"));
        QVERIFY2(validates(shader, false), pszVersion);
    }
}

bool TestExport::validates(const QByteArray &shader, bool bVertex)
{
    const QString strValidator = QStandardPaths::findExecutable(QStringLiteral("glslangValidator"));
    if (strValidator.isEmpty()) {
        // A missing tool fails the test and does not skip it; the warning tells the reader why.
        qWarning("glslangValidator (glslang-tools) is needed");
        return false;
    }
    // glslangValidator picks the shader stage from the file's extension, so the name must match
    // bVertex.
    const QString strPath
        = m_dir.filePath(bVertex ? QStringLiteral("shader.vert") : QStringLiteral("shader.frag"));
    if (!writeFile(strPath, shader))
        return false;
    QByteArray output;
    // Both signs have to agree: exit code 0 and no ERROR in the output.
    if (runTool(strValidator, { strPath }, &output) == 0 && !output.contains("ERROR"))
        return true;
    // The caller sees only false, so the messages are printed with the whole shader they refer to.
    qWarning("%s\n%s", output.constData(), shader.constData());
    return false;
}

void TestExport::objFindsItsMaterial_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QStringList>("names"); // the library's materials, preset i+2 under name i
    QTest::addColumn<int>("used");          // the one the OBJ's usemtl names

    // tinyobjloader cuts usemtl at a blank, so names with blanks go to assimp.
    const QString strTiny = QStringLiteral("tinyobjloader");
    const QString strAssimp = QStringLiteral("assimp");
    QTest::newRow("preset name in capitals, tinyobjloader")
        << strTiny << QStringList{ "EMERALD" } << 0;
    QTest::newRow("mixed case, tinyobjloader") << strTiny << QStringList{ "Skin" } << 0;
    // The OBJ asks for the second name, whose values are those of preset 1 + 2 = 3. Losing the
    // part after the dot would make the two names equal.
    QTest::newRow("dots, tinyobjloader")
        << strTiny << QStringList{ "Material.001", "Material.002" } << 1;
    QTest::newRow("case apart, tinyobjloader") << strTiny << QStringList{ "Gold", "gold" } << 1;
    QTest::newRow("non-ASCII, tinyobjloader") << strTiny << QStringList{ "Gr\u00fcn" } << 0;
    QTest::newRow("preset name in capitals, assimp") << strAssimp << QStringList{ "BRASS" } << 0;
    // If the name were cut at its blank, the face would find Skin, which is also in the library
    // but carries preset 3. The expected values are preset 2's, so the mistake shows in the
    // numbers as well as in the name.
    QTest::newRow("spaces, assimp") << strAssimp << QStringList{ "Skin Tone", "Skin" } << 0;
    QTest::newRow("spaces and case, assimp")
        << strAssimp << QStringList{ "Dark Wood", "dark wood" } << 1;
}

// An OBJ names its material by usemtl with the name its author gave; the library Velto
// writes must keep that name, so that real OBJ readers find the material and its values.
void TestExport::objFindsItsMaterial()
{
    QFETCH(QString, reader);
    QFETCH(QStringList, names);
    QFETCH(int, used);

    QByteArray library;
    for (int i = 0; i < names.size(); ++i) {
        // The offset of 2 must match the one used for the expected values at the end of the test.
        QJsonObject material
            = QJsonDocument::fromJson(exported("json", QString::number(i + 2))).object();
        material.insert(QStringLiteral("name"), names.at(i));
        const QString strJson = m_dir.filePath(QStringLiteral("named.json"));
        QVERIFY(writeFile(strJson, QJsonDocument(material).toJson()));
        const HeadlessResult result
            = runHeadless({ QStringLiteral("--export"), QStringLiteral("mtl"),
                            QStringLiteral("--from"), strJson });
        QCOMPARE(result.nExitCode, 0);
        QVERIFY(result.out.startsWith("newmtl " + names.at(i).toUtf8() + "\n"));
        // A material library is plain text in which each newmtl starts a new entry, so single
        // exports can simply be joined.
        library += result.out;
    }
    // The OBJ names its library without a folder, so both files have to lie side by side.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("material.mtl")), library));
    const QString strObj = m_dir.filePath(QStringLiteral("triangle.obj"));
    QVERIFY(writeFile(strObj,
                      "mtllib material.mtl\nusemtl " + names.at(used).toUtf8()
                          + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));

    const QMap<QString, QString> properties = reader == QLatin1String("assimp")
        ? assimpMaterial(strObj)
        : tinyobjloaderMaterial(strObj);
    // A reader that failed returns an empty map, whose name is an empty string, so the test stops
    // here before it compares colours.
    QCOMPARE(properties.value(QStringLiteral("name")), names.at(used));
    const Material values = GetPresetMaterial(used + 2);
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("ambient"))), boxTexts(values.ambient));
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("diffuse"))), boxTexts(values.diffuse));
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("specular"))), boxTexts(values.specular));
    QCOMPARE(dumpedTexts(properties.value(QStringLiteral("shininess"))), boxText(values.shininess));
}

// The material of the OBJ's one face, as tinyobjloader's Python module reads it; no name
// when the face found none.
QMap<QString, QString> TestExport::tinyobjloaderMaterial(const QString &strObj)
{
    // The script takes the material index from the face and not from the list's order, so it
    // proves that usemtl was resolved. It writes the name as UTF-8 bytes, independent of Python's
    // output encoding, then one line each for the three colours and the shininess. sys.exit with a
    // text ends with a non-zero status.
    const char *const pszScript = "import sys, tinyobjloader\n"
                                  "reader = tinyobjloader.ObjReader()\n"
                                  "if not reader.ParseFromFile(sys.argv[1]):\n"
                                  "    sys.exit('cannot read: ' + reader.Error())\n"
                                  "index = reader.GetShapes()[0].mesh.material_ids[0]\n"
                                  "if index < 0:\n"
                                  "    sys.exit('the face has no material')\n"
                                  "m = reader.GetMaterials()[index]\n"
                                  "sys.stdout.buffer.write(m.name.encode('utf-8') + b'\\n')\n"
                                  "for colour in (m.ambient, m.diffuse, m.specular):\n"
                                  "    print(' '.join(repr(c) for c in colour))\n"
                                  "print(repr(m.shininess))\n";
    QByteArray output;
    // Debian's own Python, where its python3-tinyobjloader lives.
    const int nExit
        = runTool(QStringLiteral("/usr/bin/python3"),
                  { QStringLiteral("-c"), QString::fromLatin1(pszScript), strObj }, &output);
    const QStringList lines = QString::fromUtf8(output).split('\n');
    // The size is checked before the five lines are used by index. The final line end adds an
    // empty sixth item, so fewer than five means output was lost.
    if (nExit != 0 || lines.size() < 5) {
        qWarning("tinyobjloader (python3-tinyobjloader): %s", output.constData());
        return {};
    }
    return { { QStringLiteral("name"), lines[0] },
             { QStringLiteral("ambient"), lines[1] },
             { QStringLiteral("diffuse"), lines[2] },
             { QStringLiteral("specular"), lines[3] },
             { QStringLiteral("shininess"), lines[4] } };
}

// The material of the OBJ's one mesh, as assimp read it: its dump lists the materials in
// order, each starting with its name, and gives the mesh's material by its index.
QMap<QString, QString> TestExport::assimpMaterial(const QString &strObj)
{
    const QString strAssimp = QStandardPaths::findExecutable(QStringLiteral("assimp"));
    if (strAssimp.isEmpty()) {
        qWarning("assimp (assimp-utils) is needed");
        return {};
    }
    const QString strDump = m_dir.filePath(QStringLiteral("triangle.assxml"));
    if (runTool(strAssimp, { QStringLiteral("dump"), strObj, strDump }) != 0)
        return {};
    QFile dump(strDump);
    if (!dump.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&dump);
    QList<QMap<QString, QString>> materials;
    // Stays -1 when the dump has no Mesh element, which the check at the end treats as a failure.
    int nUsed = -1;
    // Translates the property keys in assimp's dump to the ones tinyobjloaderMaterial() uses, so
    // the test can compare either reader's result in the same way.
    const QMap<QString, QString> keys
        = { { QStringLiteral("?mat.name"), QStringLiteral("name") },
            { QStringLiteral("$clr.ambient"), QStringLiteral("ambient") },
            { QStringLiteral("$clr.diffuse"), QStringLiteral("diffuse") },
            { QStringLiteral("$clr.specular"), QStringLiteral("specular") },
            { QStringLiteral("$mat.shininess"), QStringLiteral("shininess") } };
    // atEnd() also turns true after a parse error, so broken XML ends the loop and is reported by
    // hasError() below.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Mesh"))
            nUsed = xml.attributes().value(QLatin1String("material_index")).toInt();
        if (!xml.isStartElement() || xml.name() != QLatin1String("MatProperty"))
            continue;
        // The key has to be taken first: readElementText() moves on to the closing tag, where the
        // attributes are no longer available.
        const QString strKey = xml.attributes().value(QLatin1String("key")).toString();
        QString strValue = xml.readElementText().trimmed();
        // A name opens a new entry, and the properties after it belong to that entry until the
        // next name. With its quotes "Skin" has 6 characters, so mid(1, 4) leaves Skin.
        if (strKey == QLatin1String("?mat.name")) {
            materials.append(QMap<QString, QString>());
            strValue = strValue.mid(1, strValue.size() - 2); // it is quoted
        }
        // Properties that come before the first name have no entry to go to and are dropped, as
        // are keys outside the map.
        if (!materials.isEmpty() && keys.contains(strKey))
            materials.last().insert(keys.value(strKey), strValue);
    }
    // material_index counts materials in dump order, which is also the order of the list; the
    // range check keeps at() within it.
    if (xml.hasError() || nUsed < 0 || nUsed >= materials.size())
        return {};
    return materials.at(nUsed);
}

void TestExport::jsonRoundTrips()
{
    for (int i = 0; i < kMaterialCount; ++i) {
        const QByteArray json
            = exported("json", QString::fromLatin1(static_cast<const char *>(g_materialNames[i])));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // Stops at the parser's own message; a failed export is caught here too, since empty text
        // is not valid JSON.
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonObject object = document.object();
        QCOMPARE(object.value(QLatin1String("name")).toString(),
                 QString::fromLatin1(static_cast<const char *>(g_materialNames[i])));

        const Material values = GetPresetMaterial(i);
        // Holding the colours by reference keeps them arrays of three, which a pointer would lose.
        // They refer into values, which therefore has to live as long as this table.
        const struct
        {
            const char *pszKey;
            const float (&colour)[3];
        } colours[] = { { "ambient", values.ambient },
                        { "diffuse", values.diffuse },
                        { "specular", values.specular } };
        for (const auto &colour : colours) {
            const QJsonArray array = object.value(QLatin1String(colour.pszKey)).toArray();
            // A missing key gives an empty array, so the size is checked before any element is
            // read. The fourth element is the alpha, which a Material does not store.
            QCOMPARE(array.size(), 4);
            // JSON numbers are doubles while the preset holds floats, so each is narrowed first
            // and then compared as text.
            for (int c = 0; c < 3; ++c)
                QCOMPARE(boxText(static_cast<float>(array.at(c).toDouble())),
                         boxText(colour.colour[c]));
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
