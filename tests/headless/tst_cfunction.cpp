/*
 * Runs the program's C export, hands the text to the system's cc and, where a library is built,
 * loads it into the test process and calls it under an offscreen GL context. The helpers at the
 * top fetch a renamed preset or a whole table and return an empty array on failure, so the tests
 * check the text before they compile it. Two tests follow the same path from source file to shared
 * library to dlopen, then read the material state back from GL; the third checks syntax only, once
 * per language standard. All of them write into one temporary folder.
 */
#include "tests/support/AwkwardLibrary.h"
#include "tests/support/BoxText.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include "materials/PresetValues.h"
#include "platform/offscreen/OffscreenGL.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <GL/gl.h>
#include <dlfcn.h>

namespace {

// Preset nIndex's material, from a JSON file that names it strName.
QByteArray cFunction(const QTemporaryDir &dir, int nIndex, const QString &strName)
{
    // The detour through JSON is what lets a preset's values carry a name chosen by the test.
    const HeadlessResult json = runHeadless(
        { QStringLiteral("--export"), QStringLiteral("json"), QString::number(nIndex) });
    QJsonObject material = QJsonDocument::fromJson(json.out).object();
    // insert() replaces the value of an existing key, so the colours and shininess stay the
    // preset's own.
    material.insert(QStringLiteral("name"), strName);
    const QString strPath = dir.filePath(QStringLiteral("material.json"));
    if (!writeFile(strPath, QJsonDocument(material).toJson()))
        return {};
    const HeadlessResult result = runHeadless(
        { QStringLiteral("--export"), QStringLiteral("cfunc"), QStringLiteral("--from"), strPath });
    // Anything on stderr counts as a failure even when the exit code is 0. The empty result then
    // fails the caller's check of the opening lines.
    return result.nExitCode == 0 && result.err.isEmpty() ? result.out : QByteArray();
}

// --export cfunc --all, of the presets or of the awkward library.
QByteArray cTable(const QTemporaryDir &dir, bool bPresets)
{
    QStringList arguments
        = { QStringLiteral("--export"), QStringLiteral("cfunc"), QStringLiteral("--all") };
    if (!bPresets) {
        const QString strPath = dir.filePath(QStringLiteral("awkward.json"));
        if (!writeFile(strPath, awkwardLibraryJson()))
            return {};
        arguments << QStringLiteral("--from") << strPath;
    }
    const HeadlessResult result = runHeadless(arguments);
    return result.nExitCode == 0 && result.err.isEmpty() ? result.out : QByteArray();
}

// A program's own globals, named as the classic demos name theirs, ahead of the export.
const QByteArray kProgramGlobals = "#include <GL/gl.h>\n\n"
                                   "GLfloat amb[] = { 0, 0, 0, 1 };\n"
                                   "GLfloat diff[] = { 0, 0, 0, 1 };\n"
                                   "GLfloat spec[] = { 0, 0, 0, 1 };\n"
                                   "GLfloat shine = 0;\n"
                                   "GLfloat mat_ambient[] = { 0, 0, 0, 1 };\n\n";

// The warnings a careful C or C++ project builds with, as errors.
QStringList strictFlags(const QString &strStandard)
{
    // With -Wshadow and -Werror, a local in the export called amb or shine stops the build when
    // the program has a global of that name. -fsyntax-only leaves no object file behind, and
    // nothing is linked.
    QStringList flags
        = { "-std=" + strStandard, "-Wall", "-Wextra", "-Wshadow", "-Werror", "-fsyntax-only" };
    // The sources end in .c, so cc takes them for C unless -x c++ comes first. The option only
    // affects files named after it, so the caller has to append the source path behind these
    // flags. On the C side, -pedantic with -Werror makes c89 reject a declaration that follows a
    // statement.
    if (strStandard.startsWith(QLatin1String("c++")))
        flags << QStringLiteral("-x") << QStringLiteral("c++");
    else
        flags << QStringLiteral("-pedantic") << QStringLiteral("-Wmissing-prototypes");
    return flags;
}

QString glColour(GLenum eFace, GLenum eProperty)
{
    // GL writes nothing when it rejects a query, so the -1 values would remain and differ from the
    // alpha of 1 that shown() expects.
    GLfloat colour[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
    glGetMaterialfv(eFace, eProperty, colour);
    return boxText(colour[0]) + ' ' + boxText(colour[1]) + ' ' + boxText(colour[2]) + ' '
        + boxText(colour[3]);
}

// A Material has three components per colour while GL keeps four. The added 1 is the alpha the
// exported function must have set.
QString shown(const float (&colour)[3]) { return boxTexts(colour) + " 1"; }

} // namespace

// --export cfunc as a programmer uses it: pasted beside the program's own globals, compiled
// under strict warnings as C and as C++, and called in a real GL context; a whole library
// as one file whose table picks a material by index or by name.
class TestCFunction : public QObject
{
    Q_OBJECT

private slots:
    void twoMaterialsInOneFile();
    void compilesBesideAProgram_data();
    void compilesBesideAProgram();
    void tableAppliesEveryMaterial();

private:
    // Shared by all tests and rows, which write the same file names again and replace what the
    // previous one left.
    QTemporaryDir m_dir;
};

// The two names differ only in case, which C keeps apart, so both functions must fit in one file.
// They take their values from different presets, 10 and 9, so that a mix-up can show in the
// numbers.
void TestCFunction::twoMaterialsInOneFile()
{
    const QByteArray gold = cFunction(m_dir, 10, QStringLiteral("Gold"));
    const QByteArray copper = cFunction(m_dir, 9, QStringLiteral("gold"));
    // The prototype has to stand ahead of the definition, because -Wmissing-prototypes with
    // -Werror refuses a global function defined without one.
    QVERIFY(gold.startsWith("void apply_Gold(void);\n\n/* Gold */\nvoid apply_Gold(void)\n{\n"));
    QVERIFY(copper.startsWith("void apply_gold(void);\n\n/* gold */\nvoid apply_gold(void)\n{\n"));
    const QString strSource = m_dir.filePath(QStringLiteral("materials.c"));
    // apply_both uses the program's own amb after calling both exports, so the file compiles only
    // if that global is still visible and still an array of GLfloat.
    QVERIFY(writeFile(strSource,
                      kProgramGlobals + gold + "\n" + copper
                          + "\nvoid apply_both(void);\nvoid apply_both(void)\n{\n"
                            "    apply_Gold();\n    apply_gold();\n"
                            "    glMaterialfv(GL_FRONT, GL_EMISSION, amb);\n}\n"));

    const QString strCc = QStandardPaths::findExecutable(QStringLiteral("cc"));
    QVERIFY2(!strCc.isEmpty(), "cc is needed");
    QByteArray output;
    const QString strLibrary = m_dir.filePath(QStringLiteral("libmaterials.so"));
    // No GL library is named here. A shared object may keep undefined symbols, and glMaterialfv is
    // looked up when the library is loaded.
    QVERIFY2(runTool(strCc,
                     { "-std=c89", "-pedantic", "-Werror", "-Wall", "-Wextra", "-Wshadow",
                       "-Wmissing-prototypes", "-fPIC", "-shared", "-o", strLibrary, strSource },
                     &output)
                 == 0,
             output.constData());

    // The context has to exist before the exported functions run, since glMaterialfv changes the
    // state of the current context.
    COffscreenGL gl;
    CString strError;
    QVERIFY2(gl.Create(8, 8, strError), static_cast<const char *>(strError));
    // RTLD_NOW resolves every function at once, so a missing GL symbol fails the check below and
    // not a later call.
    void *pLibrary = ::dlopen(QFile::encodeName(strLibrary).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(pLibrary, ::dlerror());
    // Each function is read back straight after its call. If apply_gold did nothing, GL would
    // still hold the values of preset 10 from the call before and be compared with those of preset
    // 9.
    for (const auto &[pszFunction, nIndex] :
         { std::pair{ "apply_Gold", 10 }, std::pair{ "apply_gold", 9 } }) {
        using Apply = void (*)();
        const auto pApply = reinterpret_cast<Apply>(::dlsym(pLibrary, pszFunction));
        QVERIFY2(pApply, pszFunction);
        pApply();
        const Material values = GetPresetMaterial(nIndex);
        // GL keeps a separate material for each face, so an export that set only GL_FRONT would
        // fail on the second pass.
        for (const GLenum eFace : { GLenum(GL_FRONT), GLenum(GL_BACK) }) {
            QCOMPARE(glColour(eFace, GL_AMBIENT), shown(values.ambient));
            QCOMPARE(glColour(eFace, GL_DIFFUSE), shown(values.diffuse));
            QCOMPARE(glColour(eFace, GL_SPECULAR), shown(values.specular));
            GLfloat fShininess = -1.0f;
            glGetMaterialfv(eFace, GL_SHININESS, &fShininess);
            QCOMPARE(boxText(fShininess), boxText(values.shininess));
        }
    }
    // GL holds an error until it is asked for, so this one check also covers the calls made inside
    // the loop.
    QCOMPARE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ::dlclose(pLibrary);
}

void TestCFunction::compilesBesideAProgram_data()
{
    // One row per standard; each row makes four syntax checks, for two tables in two files each.
    QTest::addColumn<QString>("standard");
    for (const char *pszStandard :
         { "c89", "c99", "c11", "c++98", "c++11", "c++14", "c++17", "c++20" })
        QTest::newRow(pszStandard) << QString::fromLatin1(pszStandard);
}

// The presets' table and the awkward library's, each a file of its own and each pasted after
// a program's globals amb, diff, spec, shine and mat_ambient: no shadowing, no missing
// prototype, no comment inside a comment, no trigraph, under every standard.
void TestCFunction::compilesBesideAProgram()
{
    QFETCH(QString, standard);
    const QString strCompiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    QVERIFY2(!strCompiler.isEmpty(), "cc is needed");
    for (const bool bPresets : { true, false }) {
        const QByteArray table = cTable(m_dir, bPresets);
        // A failed export gives empty text, which a C++ compiler accepts without complaint, so it
        // has to be caught before compiling.
        QVERIFY(table.contains("velto_materials[]"));
        const QString strAlone = m_dir.filePath(QStringLiteral("alone.c"));
        const QString strPasted = m_dir.filePath(QStringLiteral("pasted.c"));
        QVERIFY(writeFile(strAlone, table));
        QVERIFY(writeFile(strPasted, kProgramGlobals + table));
        for (const QString &strSource : { strAlone, strPasted }) {
            QByteArray output;
            QVERIFY2(runTool(strCompiler, strictFlags(standard) << strSource, &output) == 0,
                     output.constData());
        }
    }
}

// A C89 program walks the awkward library's table, finds each material by its name as
// written, applies it and reads back what GL holds.
void TestCFunction::tableAppliesEveryMaterial()
{
    const QByteArray table = cTable(m_dir, false);
    QVERIFY(!table.isEmpty());
    // velto_dump looks up each entry by name and returns -1 if an earlier entry has the same name,
    // since a search would then never reach the later one. Otherwise it returns how many entries
    // it wrote. Ambient and specular are read from the front face, diffuse and shininess from the
    // back, so both faces take part. Nine significant digits are enough to restore a float
    // exactly.
    const QByteArray program = kProgramGlobals + table
        + "\n#include <stdio.h>\n#include <string.h>\n\n"
          "int velto_dump(char *pszOut, int nSize);\n"
          "int velto_dump(char *pszOut, int nSize)\n"
          "{\n"
          "    int i;\n"
          "    int nUsed = 0;\n"
          "    for (i = 0; i < velto_material_count && nUsed < nSize; ++i) {\n"
          "        int j;\n"
          "        const struct velto_material *pFound = 0;\n"
          "        for (j = 0; j < velto_material_count; ++j) {\n"
          "            if (strcmp(velto_materials[j].name, velto_materials[i].name) == 0) {\n"
          "                pFound = &velto_materials[j];\n"
          "                break;\n"
          "            }\n"
          "        }\n"
          "        if (pFound != &velto_materials[i])\n"
          "            return -1;\n"
          "        pFound->apply();\n"
          "        glGetMaterialfv(GL_FRONT, GL_AMBIENT, amb);\n"
          "        glGetMaterialfv(GL_BACK, GL_DIFFUSE, diff);\n"
          "        glGetMaterialfv(GL_FRONT, GL_SPECULAR, spec);\n"
          "        glGetMaterialfv(GL_BACK, GL_SHININESS, &shine);\n"
          "        nUsed += sprintf(pszOut + nUsed,\n"
          "                         \"%s|%.9g %.9g %.9g|%.9g %.9g %.9g|%.9g %.9g %.9g|%.9g\\n\",\n"
          "                         pFound->name, amb[0], amb[1], amb[2], diff[0], diff[1],\n"
          "                         diff[2], spec[0], spec[1], spec[2], shine);\n"
          "    }\n"
          "    return i;\n"
          "}\n";
    const QString strSource = m_dir.filePath(QStringLiteral("table.c"));
    QVERIFY(writeFile(strSource, program));
    const QString strLibrary = m_dir.filePath(QStringLiteral("libtable.so"));
    QByteArray output;
    QVERIFY2(runTool(QStandardPaths::findExecutable(QStringLiteral("cc")),
                     { "-std=c89", "-pedantic", "-Werror", "-Wall", "-Wextra", "-Wshadow",
                       "-Wmissing-prototypes", "-fPIC", "-shared", "-o", strLibrary, strSource },
                     &output)
                 == 0,
             output.constData());

    COffscreenGL gl;
    CString strError;
    QVERIFY2(gl.Create(8, 8, strError), static_cast<const char *>(strError));
    void *pLibrary = ::dlopen(QFile::encodeName(strLibrary).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(pLibrary, ::dlerror());
    using Dump = int (*)(char *, int);
    const auto pDump = reinterpret_cast<Dump>(::dlsym(pLibrary, "velto_dump"));
    QVERIFY(pDump);
    // The C code compares its position with nSize only between entries, so the last one may run
    // past it. It is told 32 KB of a 64 KB buffer, which leaves the upper half for that last line.
    QByteArray dump(64 * 1024, '\0');
    const int nCount = pDump(dump.data(), 32 * 1024);
    ::dlclose(pLibrary);
    // The dump lies in the test's own buffer, so it can still be read after the library is closed.
    const QList<AwkwardMaterial> materials = awkwardMaterials();
    QCOMPARE(nCount, materials.size());

    // Building the array from constData() stops at the first NUL and drops the unused rest of the
    // buffer. The split leaves an empty item after the final line end, which the loop, bounded by
    // the materials, does not reach.
    const QList<QByteArray> lines = QByteArray(dump.constData()).split('\n');
    for (int i = 0; i < materials.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split('|');
        // The five fields are name, ambient, diffuse, specular and shininess, in the order of the
        // sprintf format.
        QCOMPARE(fields.size(), 5);
        const AwkwardMaterial &expected = materials.at(i);
        // The name has been through a C string literal and the compiler, so this also proves that
        // its escapes give back the same bytes.
        QCOMPARE(QString::fromUtf8(fields.at(0)), expected.strName);
        // Turns dumped digits back into floats before formatting them, so both sides of the
        // comparisons below go through boxText.
        const auto texts = [](const QByteArray &field) {
            QStringList shownTexts;
            for (const QByteArray &number : field.split(' '))
                shownTexts << boxText(number.toFloat());
            return shownTexts.join(' ');
        };
        QCOMPARE(texts(fields.at(1)), boxTexts(expected.ambient));
        QCOMPARE(texts(fields.at(2)), boxTexts(expected.diffuse));
        QCOMPARE(texts(fields.at(3)), boxTexts(expected.specular));
        QCOMPARE(texts(fields.at(4)), boxText(expected.shininess));
    }
}

// A guiless main creates no GUI application; the GL context comes from COffscreenGL alone.
QTEST_GUILESS_MAIN(TestCFunction)
#include "tst_cfunction.moc"
