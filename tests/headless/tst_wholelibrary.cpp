/*
 * Runs velto as a child process through runHeadless and compares its output, notes and exit code
 * with expected text. The tests share one temporary folder: initTestCase puts the Wavefront
 * fixtures under model/ once, and the tests write their own inputs beside them or pipe them in.
 * Numbers read back from an export pass through boxText on both sides, so values are compared as
 * shown text and not as float bits. Two tests hand velto's exports to outside readers,
 * tinyobjloader, assimp and glslangValidator, and fail if those are not installed.
 */
#include "tests/support/AwkwardLibrary.h"
#include "tests/support/BoxText.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFrom = QStringLiteral("--from");
const QString kList = QStringLiteral("--list");

// The lines stand in the order and spelling that velto's own MTL export uses, so a test can take
// this block plus "illum 2\n" as the exact expected export of the same material. It always makes
// five lines, a count that the line numbers in unreadableMaterials rely on.
QByteArray mtlMaterial(const QByteArray &name, const QByteArray &diffuse)
{
    return "newmtl " + name + "\nKa 0 0 0\nKd " + diffuse + "\nKs 0 0 0\nNs 1\n";
}

QString shownTexts(const QJsonArray &numbers, int nCount)
{
    QStringList texts;
    for (int i = 0; i < nCount; ++i)
        texts << boxText(static_cast<float>(numbers.at(i).toDouble()));
    return texts.join(' ');
}

// The awkward library's materials as a JSON export shows them: "name|ambient|diffuse|specular|
// shininess", each colour as three box texts.
QStringList jsonMaterials(const QByteArray &json)
{
    QStringList materials;
    // Text that does not parse, or whose root is no array, gives an empty list, so the caller's
    // comparison with the expected materials fails instead of this function.
    for (const QJsonValue &value : QJsonDocument::fromJson(json).array()) {
        const QJsonObject object = value.toObject();
        materials << object.value(QStringLiteral("name")).toString() + '|'
                + shownTexts(object.value(QStringLiteral("ambient")).toArray(), 3) + '|'
                + shownTexts(object.value(QStringLiteral("diffuse")).toArray(), 3) + '|'
                + shownTexts(object.value(QStringLiteral("specular")).toArray(), 3) + '|'
                + boxText(static_cast<float>(object.value(QStringLiteral("shininess")).toDouble()));
    }
    return materials;
}

// The same of the awkward library itself, its names as a format keeps them.
QStringList awkwardExpected(const QStringList &names)
{
    // Must build its entries in the same layout as jsonMaterials, since the two lists are compared
    // string by string. The names come in separately because a format may have to alter them,
    // while the values have to survive unchanged.
    QStringList materials;
    const QList<AwkwardMaterial> awkward = awkwardMaterials();
    for (int i = 0; i < awkward.size(); ++i) {
        const AwkwardMaterial &material = awkward.at(i);
        // value(i) gives an empty string when names is too short, so a wrong list shows as a
        // mismatch and not as an access past the end.
        materials << names.value(i) + '|' + boxTexts(material.ambient) + '|'
                + boxTexts(material.diffuse) + '|' + boxTexts(material.specular) + '|'
                + boxText(material.shininess);
    }
    return materials;
}

QStringList awkwardNames()
{
    QStringList names;
    for (const AwkwardMaterial &material : awkwardMaterials())
        names << material.strName;
    return names;
}

} // namespace

// A library as a whole through the command line: its names listed, every material exported
// at once, and an OBJ's own libraries read as the model has them.
class TestWholeLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, and each _data slot before the test of the
    // same name, whose body then runs once per row.
    void initTestCase();
    void listsNamesAsWritten_data();
    void listsNamesAsWritten();
    void objLibraries_data();
    void objLibraries();
    void objOnStandardInput();
    void objLargerThanAnyMaterialText();
    void unreadableMaterials_data();
    void unreadableMaterials();
    void everyFormatRoundTrips_data();
    void everyFormatRoundTrips();
    void mtlLibraryInObjReaders();
    void glslLibraryCompiles_data();
    void glslLibraryCompiles();

private:
    // Lives as long as the test object and is removed with its contents when that is destroyed.
    // Files stay from one row to the next, so a test that reuses a file name has to write the file
    // again first.
    QTemporaryDir m_dir;
};

void TestWholeLibrary::initTestCase()
{
    // mkpath makes both levels at once. One library goes into the subfolder and the others
    // directly into model/, so the OBJ tests cover names with and without a folder part.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("model/materials")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("model/materials/wood.mtl")),
                      mtlMaterial("Oak", "0.6 0.4 0.2") + mtlMaterial("Pine", "0.8 0.7 0.5")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("model/metal.mtl")),
                      mtlMaterial("Steel", "0.5 0.5 0.55")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("model/two words.mtl")),
                      mtlMaterial("Brass", "0.8 0.6 0.1")));
    // Opening a FIFO for reading blocks until someone opens it for writing, which nobody does
    // here, so a run that simply opened this library would hang. mkfifo fails on an existing path,
    // which is why it belongs in the setup that runs once and not in a row.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("model/pipe.mtl"))), 0600),
             0);
}

void TestWholeLibrary::listsNamesAsWritten_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("out");

    // The non-ASCII names are given as their UTF-8 bytes. The backslash in ?\?= keeps the compiler
    // from reading a trigraph; the string itself holds two question marks and an equals sign.
    QTest::newRow("a JSON library, the awkward names as written")
        << awkwardLibraryJson() << "awkward.json"
        << QByteArray("Material.001\nMaterial_001\na/*b*/c\nends in\\\n\xe6\x9c\xa8\xe6\x9d\x90\n"
                      "\xe9\x87\x91\xe5\xb1\x9e\nsay \"hi\" ?\?= now\n");
    // The doubled backslashes leave the escapes to the JSON parser, so the name really holds a
    // line feed and an ESC character. The expected output has them as the visible text \x0a and
    // \x1b, which keeps the list at one line per name and sends no control sequence to a terminal.
    QTest::newRow("a line end and an escape in a name, shown escaped")
        << QByteArray("[{\"name\": \"two\\nlines\\u001b[2J\", \"ambient\": [0, 0, 0], "
                      "\"diffuse\": [1, 1, 1], \"specular\": [0, 0, 0], \"shininess\": 0}]")
        << "escapes.json" << QByteArray("two\\x0alines\\x1b[2J\n");
    QTest::newRow("a Wavefront library in file order, a repeated name twice")
        << mtlMaterial("b", "1 1 1") + mtlMaterial("a", "1 1 1") + mtlMaterial("b", "0 0 0")
        << "order.mtl" << QByteArray("b\na\nb\n");
    QTest::newRow("a C text of two functions, named after them")
        << QByteArray("static void brass(void)\n{\n    GLfloat d[]={0.8f,0.6f,0.1f,1.0f};\n"
                      "    glMaterialfv(GL_FRONT,GL_DIFFUSE,d);\n}\n\n"
                      "static void steel(void)\n{\n    GLfloat d[]={0.5f,0.5f,0.5f,1.0f};\n"
                      "    glMaterialfv(GL_FRONT,GL_DIFFUSE,d);\n}\n")
        << "metals.c" << QByteArray("brass\nsteel\n");
    // The text holds no function and no name, so the name comes from the file: white.c gives
    // white. The row's file column is therefore part of what is tested, not just a place to write
    // to.
    QTest::newRow("one material, named after its file")
        << QByteArray("GLfloat d[]={1.0f,1.0f,1.0f,1.0f};\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,d);\n")
        << "white.c" << QByteArray("white\n");
}

void TestWholeLibrary::listsNamesAsWritten()
{
    QFETCH(QByteArray, library);
    QFETCH(QString, file);
    QFETCH(QByteArray, out);

    const QString strPath = m_dir.filePath(file);
    QVERIFY(writeFile(strPath, library));
    const HeadlessResult result = runHeadless({ kList, kFrom, strPath });
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, out);
}

void TestWholeLibrary::objLibraries_data()
{
    QTest::addColumn<QByteArray>("obj");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // %OBJ% for the OBJ's path
    QTest::addColumn<int>("exitCode");

    // The geometry uses Oak alone, yet rows expect Pine and Steel as well: what is listed is what
    // the libraries hold, not what the model uses. It ends with a line feed, so a statement
    // appended to it starts on its own line.
    const QByteArray geometry = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Oak\nf 1 2 3\n";
    QTest::newRow("two mtllib lines, in their order")
        << "# a model\nmtllib materials/wood.mtl\n" + geometry + "mtllib metal.mtl\n"
        << QByteArray("Oak\nPine\nSteel\n") << QByteArray() << 0;
    // metal.mtl is named twice but Steel is expected once, at its first place. The row also has
    // CRLF line ends, an indented statement and a tab after the keyword.
    QTest::newRow("two libraries on one line, one named again")
        << "mtllib metal.mtl materials/wood.mtl\r\n" + geometry + "  mtllib\tmetal.mtl\r\n"
        << QByteArray("Steel\nOak\nPine\n") << QByteArray() << 0;
    // Blanks also separate several libraries on one line, as in the row above. Here the file "two
    // words.mtl" has to be found, with no note about a missing "two" or "words.mtl".
    QTest::newRow("a library's name with a blank")
        << "mtllib two words.mtl\n" + geometry << QByteArray("Brass\n") << QByteArray() << 0;
    // The exit code stays 0 as long as some library yields materials; the row where every library
    // is missing gives the same note but ends with 2. The 1 after the path is the line of the
    // mtllib statement in the OBJ.
    QTest::newRow("a missing library, one note, the others read")
        << "mtllib gone.mtl\nmtllib metal.mtl\n" + geometry << QByteArray("Steel\n")
        << QByteArray("velto: %OBJ%:1: library 'gone.mtl' left out: cannot read it: No such file "
                      "or directory\n")
        << 0;
    QTest::newRow("a library that is a FIFO, not waited for")
        << "mtllib pipe.mtl metal.mtl\n" + geometry << QByteArray("Steel\n")
        << QByteArray("velto: %OBJ%:1: library 'pipe.mtl' left out: not a regular file\n") << 0;
    QTest::newRow("every library missing")
        << "mtllib gone.mtl\n" + geometry << QByteArray()
        << QByteArray("velto: %OBJ%:1: library 'gone.mtl' left out: cannot read it: No such file "
                      "or directory\n")
        << 2;
    QTest::newRow("no mtllib line") << geometry << QByteArray()
                                    << QByteArray("velto: %OBJ%: no material: the OBJ names no "
                                                  "library (mtllib)\n")
                                    << 2;
    QTest::newRow("a statement that only begins like mtllib")
        << "mtllibs metal.mtl\nmtllib materials/wood.mtl\n" + geometry << QByteArray("Oak\nPine\n")
        << QByteArray() << 0;
}

// --from model.obj: the materials of the libraries its mtllib lines name, relative to the
// OBJ's folder wherever velto runs.
void TestWholeLibrary::objLibraries()
{
    QFETCH(QByteArray, obj);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);

    // Rows overwrite the same model. It lies in model/, so the relative names resolve to the
    // fixtures, and its upper-case suffix has to be accepted like .obj.
    const QString strObj = m_dir.filePath(QStringLiteral("model/Model.OBJ"));
    QVERIFY(writeFile(strObj, obj));
    const HeadlessResult result = runHeadless({ kList, kFrom, strObj });
    // Standard error is compared first because QCOMPARE leaves the function at the first mismatch:
    // when a run goes wrong, the report then shows velto's own message and not just a differing
    // exit code.
    QCOMPARE(result.err, err.replace("%OBJ%", QFile::encodeName(strObj)));
    QCOMPARE(result.nExitCode, exitCode);
    QCOMPARE(result.out, out);
}

// An OBJ on standard input names its libraries relative to the working folder; the other
// requests take its materials too.
void TestWholeLibrary::objOnStandardInput()
{
    HeadlessStdin input;
    input.piped = "o tri\nmtllib model/metal.mtl model/materials/wood.mtl\nv 0 0 0\n";
    HeadlessChild child;
    // Encoded before the run and captured by value, so the setup step has only two plain system
    // calls left to make.
    const QByteArray folder = QFile::encodeName(m_dir.path());
    child.setup = [folder] {
        // Without the folder change the relative library names would not be found. _exit ends the
        // child at once, without running exit handlers or flushing buffers inherited from the test
        // process, and 99 differs from the codes 0 and 2 expected elsewhere here.
        if (::chdir(folder.constData()) != 0)
            ::_exit(99);
    };
    const HeadlessResult list
        = runHeadless({ kList, kFrom, QStringLiteral("-") }, {}, input, child);
    QCOMPARE(list.err, QByteArray());
    QCOMPARE(list.out, QByteArray("Steel\nOak\nPine\n"));

    const HeadlessResult pine
        = runHeadless({ QStringLiteral("--export"), QStringLiteral("mtl"), kFrom,
                        QStringLiteral("-"), QStringLiteral("--material"), QStringLiteral("Pine") },
                      {}, input, child);
    QCOMPARE(pine.err, QByteArray());
    QCOMPARE(pine.out, mtlMaterial("Pine", "0.8 0.7 0.5") + "illum 2\n");

    const HeadlessResult all = runHeadless({ QStringLiteral("--export"), QStringLiteral("mtl"),
                                             QStringLiteral("--all"), kFrom, QStringLiteral("-") },
                                           {}, input, child);
    QCOMPARE(all.err, QByteArray());
    // A blank line stands between two materials but not after the last, hence "illum 2\n\n" twice
    // and "illum 2\n" at the end.
    QCOMPARE(all.out,
             mtlMaterial("Steel", "0.5 0.5 0.55") + "illum 2\n\n"
                 + mtlMaterial("Oak", "0.6 0.4 0.2") + "illum 2\n\n"
                 + mtlMaterial("Pine", "0.8 0.7 0.5") + "illum 2\n");
}

// A real model is far above the cap on material texts: its mtllib lines are found anyway,
// the last one after megabytes of geometry.
void TestWholeLibrary::objLargerThanAnyMaterialText()
{
    QByteArray obj = "mtllib materials/wood.mtl\n";
    const QByteArray vertex = "v 0.123456 0.654321 0.111111\n";
    while (obj.size() < 3 * 1024 * 1024)
        obj += vertex;
    // A single line of 70000 characters comes before the last statement, so a reader that works in
    // pieces must not lose its place in a line longer than 64 KiB. The last mtllib has no line end
    // and still has to count.
    obj += QByteArray(70000, 'x') + "\nmtllib metal.mtl";
    const QString strObj = m_dir.filePath(QStringLiteral("model/large.obj"));
    QVERIFY(writeFile(strObj, obj));
    const HeadlessResult result = runHeadless({ kList, kFrom, strObj });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, QByteArray("Oak\nPine\nSteel\n"));

    HeadlessStdin input;
    // The same file again, now as standard input. The child has to run in model/ because the OBJ's
    // own folder is no longer known from a path.
    input.strFile = strObj;
    HeadlessChild child;
    const QByteArray folder = QFile::encodeName(m_dir.filePath(QStringLiteral("model")));
    child.setup = [folder] {
        if (::chdir(folder.constData()) != 0)
            ::_exit(99);
    };
    const HeadlessResult piped
        = runHeadless({ kList, kFrom, QStringLiteral("-") }, {}, input, child);
    QCOMPARE(piped.err, QByteArray());
    QCOMPARE(piped.out, QByteArray("Oak\nPine\nSteel\n"));
}

void TestWholeLibrary::unreadableMaterials_data()
{
    QTest::addColumn<QStringList>("request"); // --from FILE follows
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // its start
    QTest::addColumn<QByteArray>("err"); // %FILE% for the library's path

    const QByteArray leftOut = "velto: %FILE%:7: 'light' left out: ambient red: 20 is out of range "
                               "0..1\nvelto: %FILE%:9: 'dark' left out: diffuse red: 2 is out of "
                               "range 0..1\n";
    QTest::newRow("--all refused, naming each")
        << QStringList{ "--export", "mtl", "--all" } << 2 << QByteArray()
        << QByteArray("velto: %FILE%: 2 of 3 materials cannot be read: 'light' (%FILE%:7: ambient "
                      "red: 20 is out of range 0..1); 'dark' (%FILE%:9: diffuse red: 2 is out of "
                      "range 0..1)\n");
    QTest::newRow("--list names them all")
        << QStringList{ "--list" } << 0 << QByteArray("white\nlight\ndark\n") << QByteArray();
    // The sheet goes to standard output, so only the first bytes of the PNG signature are
    // compared. The \x89 escape ends before the P, which is no hexadecimal digit.
    QTest::newRow("--sheet draws the others") << QStringList{ "--sheet", "-", "--size", "64x64" }
                                              << 0 << QByteArray("\x89PNG") << leftOut;
}

// A library that holds materials which cannot be read: what takes every material refuses,
// what shows them leaves those out with a note each.
void TestWholeLibrary::unreadableMaterials()
{
    QFETCH(QStringList, request);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const QString strPath = m_dir.filePath(QStringLiteral("odd.mtl"));
    QVERIFY(writeFile(strPath,
                      mtlMaterial("white", "1 1 1")
                          + "newmtl light\nKa 20 20 20\nnewmtl dark\n"
                            "Kd 2 0 0\n"));
    const HeadlessResult result = runHeadless(request + QStringList{ kFrom, strPath });
    QCOMPARE(result.err, err.replace("%FILE%", QFile::encodeName(strPath)));
    QCOMPARE(result.nExitCode, exitCode);
    QVERIFY(result.out.startsWith(out));
    // An empty expected start matches any output, so a refused request needs this extra check that
    // nothing at all was written, not even the one readable material.
    if (exitCode != 0)
        QCOMPARE(result.out, QByteArray());
}

void TestWholeLibrary::everyFormatRoundTrips_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names"); // as the format keeps them
    QTest::addColumn<bool>("exact");        // its own --all of what it wrote is byte for byte

    QStringList commented = awkwardNames();
    commented[2] = QStringLiteral("a/ *b* /c");
    commented[3] = QStringLiteral("ends in_");
    QStringList mtl = awkwardNames();
    mtl[3] = QStringLiteral("ends in_");
    QTest::newRow("json") << "json"
                          << "library.json" << awkwardNames() << true;
    QTest::newRow("mtl") << "mtl"
                         << "library.mtl" << mtl << true;
    QTest::newRow("c") << "c"
                       << "library.c" << commented << false;
    QTest::newRow("cfunc") << "cfunc"
                           << "library.c" << commented << false;
}

// What --all writes reads back as the same library: every material, in order, its values and
// its name as the format keeps it.
void TestWholeLibrary::everyFormatRoundTrips()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(bool, exact);

    const QString strAwkward = m_dir.filePath(QStringLiteral("awkward.json"));
    QVERIFY(writeFile(strAwkward, awkwardLibraryJson()));
    const QStringList all = { QStringLiteral("--export"), format, QStringLiteral("--all"), kFrom };
    const HeadlessResult first = runHeadless(all + QStringList{ strAwkward });
    QCOMPARE(first.err, QByteArray());
    QCOMPARE(first.nExitCode, 0);

    const QString strWritten = m_dir.filePath(file);
    QVERIFY(writeFile(strWritten, first.out));
    // The written file is read back through a JSON export, so one parser, jsonMaterials, can check
    // every format. This run also proves that velto reads what it wrote without a note.
    const HeadlessResult json = runHeadless({ QStringLiteral("--export"), QStringLiteral("json"),
                                              QStringLiteral("--all"), kFrom, strWritten });
    QCOMPARE(json.err, QByteArray());
    QCOMPARE(jsonMaterials(json.out), awkwardExpected(names));

    // Exporting the written file again in the same format must change nothing. That also shows
    // that altered names are stable: "ends in_" is not altered a second time.
    if (exact) {
        const HeadlessResult again = runHeadless(all + QStringList{ strWritten });
        QCOMPARE(again.err, QByteArray());
        QCOMPARE(again.out, first.out);
    }
}

// The library that --export mtl --all writes, in both OBJ loaders the tests know: every
// material with its name and values in tinyobjloader, and each usemtl finding its own in
// assimp, which keeps blanks in the name.
void TestWholeLibrary::mtlLibraryInObjReaders()
{
    const QString strAwkward = m_dir.filePath(QStringLiteral("awkward.json"));
    QVERIFY(writeFile(strAwkward, awkwardLibraryJson()));
    const HeadlessResult mtl = runHeadless({ QStringLiteral("--export"), QStringLiteral("mtl"),
                                             QStringLiteral("--all"), kFrom, strAwkward });
    QCOMPARE(mtl.nExitCode, 0);
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("readers.mtl")), mtl.out));
    QStringList names = awkwardNames();
    names[3] = QStringLiteral("ends in_");
    QByteArray obj = "mtllib readers.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // One triangle per material, so that each usemtl has a face to apply to and leaves a mesh in
    // assimp's dump. The names are the ones the MTL export writes, since a usemtl has to match its
    // newmtl.
    for (const QString &strName : names)
        obj += "usemtl " + strName.toUtf8() + "\nf 1 2 3\n";
    const QString strObj = m_dir.filePath(QStringLiteral("readers.obj"));
    QVERIFY(writeFile(strObj, obj));

    // Prints one line per material in the layout of awkwardExpected. The bytes are written as
    // UTF-8 explicitly, so the non-ASCII names do not depend on the locale. With -c, sys.argv[1]
    // is the first argument after the script, and sys.exit with a message ends with code 1, which
    // fails the check on runTool.
    const char *const pszScript
        = "import sys, tinyobjloader\n"
          "reader = tinyobjloader.ObjReader()\n"
          "if not reader.ParseFromFile(sys.argv[1]):\n"
          "    sys.exit('cannot read: ' + reader.Error())\n"
          "for m in reader.GetMaterials():\n"
          "    fields = [m.name] + [' '.join(repr(c) for c in colour)\n"
          "                         for colour in (m.ambient, m.diffuse, m.specular)]\n"
          "    sys.stdout.buffer.write(('|'.join(fields + [repr(m.shininess)]) + '\\n')"
          ".encode('utf-8'))\n";
    QByteArray output;
    QCOMPARE(runTool(QStringLiteral("/usr/bin/python3"),
                     { QStringLiteral("-c"), QString::fromLatin1(pszScript), strObj }, &output),
             0);
    QStringList read;
    for (const QString &strLine : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
        QStringList fields = strLine.split('|');
        // Starts at 1 to leave the name alone. Python's repr and boxText may write the same number
        // differently, so each number is parsed to float and shown again before the comparison.
        // Splitting at '|' works because none of the awkward names contains one.
        for (int i = 1; i < fields.size(); ++i) {
            QStringList texts;
            for (const QString &strNumber : fields[i].split(' '))
                texts << boxText(strNumber.toFloat());
            fields[i] = texts.join(' ');
        }
        read << fields.join('|');
    }
    QCOMPARE(read, awkwardExpected(names));

    const QString strAssimp = QStandardPaths::findExecutable(QStringLiteral("assimp"));
    QVERIFY2(!strAssimp.isEmpty(), "assimp (assimp-utils) is needed");
    const QString strDump = m_dir.filePath(QStringLiteral("readers.assxml"));
    QCOMPARE(runTool(strAssimp, { QStringLiteral("dump"), strObj, strDump }), 0);
    QFile dump(strDump);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&dump);
    QStringList materials;
    QStringList used;
    while (!xml.atEnd()) {
        xml.readNext();
        // Meshes refer to materials by index. The indices are only collected here and looked up
        // after the loop, so it does not matter whether the dump lists meshes or materials first.
        if (xml.isStartElement() && xml.name() == QLatin1String("Mesh"))
            used << xml.attributes().value(QLatin1String("material_index")).toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("MatProperty")
            && xml.attributes().value(QLatin1String("key")) == QLatin1String("?mat.name")) {
            const QString strValue = xml.readElementText().trimmed();
            // The dump puts the name in quotation marks: "Oak" has 5 characters with them, and 3
            // characters from index 1 are kept. Only the outer pair goes, so the quotes inside say
            // "hi" survive.
            materials << strValue.mid(1, strValue.size() - 2);
        }
    }
    QStringList meshMaterials;
    // An index outside the list gives an empty name and so a mismatch. A material that no mesh
    // uses does no harm, because only names reached through a mesh are compared.
    for (const QString &strIndex : used)
        meshMaterials << materials.value(strIndex.toInt());
    QCOMPARE(meshMaterials, names);
}

void TestWholeLibrary::glslLibraryCompiles_data()
{
    QTest::addColumn<QString>("version");
    // Two desktop versions and two ES versions, one older and one newer of each; the test body
    // picks the output variable and the precision line by these exact strings.
    for (const char *pszVersion : { "120", "330 core", "100", "300 es" })
        QTest::newRow(pszVersion) << QString::fromLatin1(pszVersion);
}

// One constant per material, the clashing names made distinct: the presets' and the awkward
// library's blocks in one fragment shader that uses every constant.
void TestWholeLibrary::glslLibraryCompiles()
{
    QFETCH(QString, version);
    const QString strAwkward = m_dir.filePath(QStringLiteral("awkward.json"));
    QVERIFY(writeFile(strAwkward, awkwardLibraryJson()));
    const QStringList glsl
        = { QStringLiteral("--export"), QStringLiteral("glsl"), QStringLiteral("--all") };
    const HeadlessResult presets = runHeadless(glsl);
    const HeadlessResult awkward = runHeadless(glsl + QStringList{ kFrom, strAwkward });
    QCOMPARE(presets.nExitCode, 0);
    QCOMPARE(awkward.nExitCode, 0);
    const QByteArray blocks = presets.out + awkward.out;
    // Each of the two exports brings the struct definition once, and both are kept in the shader,
    // so the compile also shows that two exported blocks can stand in one source.
    QCOMPARE(blocks.count("struct VeltoMaterial\n"), 2);

    // GLSL 330 core and 300 es take a declared output variable, while 120 and 100 write to
    // gl_FragColor.
    const bool bModern = version == QLatin1String("330 core") || version == QLatin1String("300 es");
    QByteArray shader = "#version " + version.toLatin1() + "\n";
    // ES fragment shaders have no default precision for float, so the statement must come before
    // the first float in the blocks. Version 100 is ES too, although its string does not end in
    // "es".
    if (version.endsWith(QLatin1String("es")) || version == QLatin1String("100"))
        shader += "precision mediump float;\n";
    shader += blocks + (bModern ? "out vec4 colour;\n" : "");
    shader += "void main()\n{\n    vec4 sum = vec4(0.0);\n";
    // Without the Unicode option \w matches ASCII letters, digits and underscores only, so a
    // constant with another character in its name would be missed and the count below would fall
    // short.
    const QRegularExpression constant(QStringLiteral("const VeltoMaterial (\\w+) ="));
    int nConstants = 0;
    for (auto match = constant.globalMatch(QString::fromUtf8(blocks)); match.hasNext();
         ++nConstants)
        shader += "    sum += " + match.next().captured(1).toLatin1() + ".diffuse;\n";
    // 28 constants come from the run without --from, the presets, and one from each awkward
    // material. Material.001 and Material_001 differ only in a character that GLSL names cannot
    // hold, so they test that the constants stay distinct.
    QCOMPARE(nConstants, 28 + awkwardMaterials().size());
    shader += bModern ? "    colour = sum;\n}\n" : "    gl_FragColor = sum;\n}\n";

    const QString strValidator = QStandardPaths::findExecutable(QStringLiteral("glslangValidator"));
    QVERIFY2(!strValidator.isEmpty(), "glslangValidator (glslang-tools) is needed");
    // glslangValidator takes the shader stage from the suffix, so the file has to end in .frag.
    const QString strShader = m_dir.filePath(QStringLiteral("library.frag"));
    QVERIFY(writeFile(strShader, shader));
    QByteArray output;
    // The failure message joins the validator's output and the whole shader, because the line
    // numbers in the errors refer to this generated text.
    QVERIFY2(runTool(strValidator, { strShader }, &output) == 0 && !output.contains("ERROR"),
             (output + shader).constData());
}

// Creates a QCoreApplication, so the test needs no display. The moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWholeLibrary)
#include "tst_wholelibrary.moc"
