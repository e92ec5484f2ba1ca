/*
 * Feeds mtl, JSON and C text through velto's --export and checks that material names and values
 * survive, and that --material picks the right one. Nearly every run goes through exportOf, which
 * writes the input to a named file in a shared temporary directory and exports it again, so tests
 * chain one run's stdout into the next. Byte comparisons are made between two of velto's own
 * outputs, because input from elsewhere may be laid out differently. Line numbers in the expected
 * messages are counted from the library text that each test builds.
 */
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFrom = QStringLiteral("--from");
const QString kExport = QStringLiteral("--export");

} // namespace

// Wavefront libraries through the command line: a material picked by its name as written,
// names kept through every format that carries one, and a library from elsewhere settled
// after one pass through Velto.
class TestLibrary : public QObject
{
    Q_OBJECT

private slots:
    void namesSurviveRoundTrips_data();
    void namesSurviveRoundTrips();
    void mtlNameKeepsToItsLine_data();
    void mtlNameKeepsToItsLine();
    void foreignLibraryReachesAFixedPoint_data();
    void foreignLibraryReachesAFixedPoint();
    void materialPickedByName_data();
    void materialPickedByName();
    void oddMaterialSpoilsNothing_data();
    void oddMaterialSpoilsNothing();
    void longLibraryNamesCounted();

private:
    HeadlessResult exportOf(const QString &strFormat, const QByteArray &input,
                            const QString &strFile, const QStringList &extra = {});

    QTemporaryDir m_dir;
};

// strFormat's export of input, read as the file strFile.
HeadlessResult TestLibrary::exportOf(const QString &strFormat, const QByteArray &input,
                                     const QString &strFile, const QStringList &extra)
{
    // A later call with the same strFile overwrites the earlier input. Callers therefore keep what
    // they need from the result and never go back to the file.
    const QString strPath = m_dir.filePath(strFile);
    // If the file cannot be written velto is not run, and the caller gets a default result with
    // empty output.
    if (!writeFile(strPath, input))
        return {};
    // extra goes after the path, so a --material option always follows the --from it belongs to.
    return runHeadless(QStringList{ kExport, strFormat, kFrom, strPath } + extra);
}

void TestLibrary::namesSurviveRoundTrips_data()
{
    // name replaces the name of the preset with the given number, so each row also brings other
    // colour values through the formats.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("preset");

    QTest::newRow("preset's capitals") << "EMERALD" << 0;
    QTest::newRow("mixed case") << "Skin" << 1;
    QTest::newRow("lower case beside its capital") << "gold" << 10;
    QTest::newRow("dots") << "Material.001" << 6;
    QTest::newRow("spaces inside") << "Dark Oak Wood" << 7;
    // The characters are written as escapes, so the row does not depend on how this source file is
    // encoded. In the mtl they are expected as UTF-8.
    QTest::newRow("non-ASCII") << "Gr\u00fcn \u00e9t\u00e9 \u6728" << 22;
    QTest::newRow("punctuation") << "a/b\\c \"q\" (1)" << 13;
}

// What Velto wrote comes back byte for byte: JSON to mtl to JSON, and mtl to JSON to mtl.
void TestLibrary::namesSurviveRoundTrips()
{
    QFETCH(QString, name);
    QFETCH(int, preset);

    // --export takes a preset's number as well as its name. The parsed object serves as a template
    // in which only the name is changed.
    QJsonObject material
        = QJsonDocument::fromJson(
              runHeadless({ kExport, QStringLiteral("json"), QString::number(preset) }).out)
              .object();
    material.insert(QStringLiteral("name"), name);
    // QJsonDocument sorts the keys and lays the text out in its own way. This first pass turns it
    // into velto's layout, so that json.out can be compared byte for byte later.
    const HeadlessResult json = exportOf(QStringLiteral("json"), QJsonDocument(material).toJson(),
                                         QStringLiteral("start.json"));
    QCOMPARE(json.nExitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(json.out).object().value(QStringLiteral("name")).toString(),
             name);

    const HeadlessResult mtl = exportOf(QStringLiteral("mtl"), json.out, QStringLiteral("a.json"));
    QCOMPARE(mtl.err, QByteArray());
    // The line end belongs to the prefix. Without it a name with something added behind it would
    // pass too.
    QVERIFY(mtl.out.startsWith("newmtl " + name.toUtf8() + "\n"));
    const HeadlessResult jsonAgain
        = exportOf(QStringLiteral("json"), mtl.out, QStringLiteral("b.mtl"));
    // The files are called a.json, b.mtl and c.json, unlike any name in the rows. A name taken
    // from the file instead of the contents would show up in the comparison.
    QCOMPARE(jsonAgain.err, QByteArray());
    QCOMPARE(jsonAgain.out, json.out);

    const HeadlessResult mtlAgain
        = exportOf(QStringLiteral("mtl"), jsonAgain.out, QStringLiteral("c.json"));
    QCOMPARE(mtlAgain.err, QByteArray());
    QCOMPARE(mtlAgain.out, mtl.out);

    // The C function comes back under the name in the comment above it, where a backslash
    // (a line's continuation) was written '_'.
    const HeadlessResult cfunc
        = exportOf(QStringLiteral("cfunc"), json.out, QStringLiteral("d.json"));
    // Only the name is compared here, not the whole JSON. For the punctuation row a/b\c "q" (1)
    // comes back as a/b_c "q" (1); the other rows have no backslash and must return unchanged.
    const HeadlessResult fromC = exportOf(QStringLiteral("json"), cfunc.out, QStringLiteral("e.c"));
    QCOMPARE(fromC.err, QByteArray());
    QCOMPARE(QJsonDocument::fromJson(fromC.out).object().value(QStringLiteral("name")).toString(),
             QString(name).replace(QLatin1Char('\\'), QLatin1Char('_')));
}

void TestLibrary::mtlNameKeepsToItsLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("newmtl");

    // A reader that takes '#' as the start of a comment would see only "Gold" here. With '_' in
    // its place the whole name stays readable.
    QTest::newRow("'#', a comment to most readers") << "Gold #2" << QByteArray("newmtl Gold _2\n");
    // Written as it is, the name would be cut to "a", and "b" would stand on the next line as a
    // statement.
    QTest::newRow("a line end") << "a\nb" << QByteArray("newmtl a_b\n");
    // Once the blanks are trimmed nothing is left, and newmtl needs some name, so a fixed word is
    // used.
    QTest::newRow("blanks alone") << "   " << QByteArray("newmtl material\n");
}

// What newmtl cannot carry is replaced, so that the name stays one name on its own line.
void TestLibrary::mtlNameKeepsToItsLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, newmtl);

    QJsonObject material
        = QJsonDocument::fromJson(runHeadless({ kExport, QStringLiteral("json"), "ruby" }).out)
              .object();
    material.insert(QStringLiteral("name"), name);
    const HeadlessResult mtl = exportOf(QStringLiteral("mtl"), QJsonDocument(material).toJson(),
                                        QStringLiteral("named.json"));
    // The replacement happens silently: the export succeeds and gives no note about the changed
    // name.
    QCOMPARE(mtl.err, QByteArray());
    QVERIFY2(mtl.out.startsWith(newmtl), mtl.out.constData());
}

void TestLibrary::foreignLibraryReachesAFixedPoint_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QStringList>("names");

    // Ns 400 and Ns 1000 lie above the 128 that shininess may reach, yet the library must be read
    // with status 0. The name "Eyes Blue" also checks that a blank does not end a name.
    QTest::newRow("an exporter's, Ns up to 1000, maps, alpha and illum")
        << QByteArray(
               "# Blender MTL File: 'scene.blend'\n# Material Count: 3\n\n"
               "newmtl Material.001\nNs 400.000000\nKa 1.000000 1.000000 1.000000\n"
               "Kd 0.800000 0.012345 0.500000\nKs 0.500000 0.500000 0.500000\nKe 0 0 0\n"
               "Ni 1.450000\nd 1.000000\nillum 2\nmap_Kd textures/wood.png\n\n"
               "newmtl Skin\nNs 1000\nKa 0 0 0\nKd 0.9 0.7 0.6\nKs 0.1 0.1 0.1\nillum 2\n\n"
               "newmtl Eyes Blue\nNs 96.078431\nKa 0.0 0.0 0.0\nKd 0.1 0.2 0.64\nKs 0.5 0.5 0.5\n")
        << QStringList{ "Material.001", "Skin", "Eyes Blue" };
    // A tab separates newmtl from the name, while the blank inside "Flat Grey" belongs to it. The
    // CR before each line end must not become part of the name.
    QTest::newRow("properties left out, CRLF and tabs") << QByteArray(
        "newmtl\tFlat Grey\r\nKd\t0.5\t0.5\t0.5\r\n\r\nnewmtl shiny\r\nKs 1 1 1\r\nNs 128\r\n")
                                                        << QStringList{ "Flat Grey", "shiny" };
    QTest::newRow("case apart") << QByteArray(
        "newmtl Gold\nKd 1 0.8 0\nnewmtl gold\nKd 0.5 0.4 0\n")
                                << QStringList{ "Gold", "gold" };
}

// Read, written, read again: each material of a library from elsewhere settles after one pass,
// with its name and its values.
void TestLibrary::foreignLibraryReachesAFixedPoint()
{
    QFETCH(QByteArray, library);
    QFETCH(QStringList, names);

    // A failed check returns from the whole slot, so the names after the failing one are not tried
    // in that row.
    for (const QString &strName : names) {
        const QStringList pick = { QStringLiteral("--material"), strName };
        const HeadlessResult first
            = exportOf(QStringLiteral("mtl"), library, QStringLiteral("foreign.mtl"), pick);
        // Notes are allowed on this first pass, for maps or properties left out, so stderr is only
        // shown on failure and not compared.
        QVERIFY2(first.nExitCode == 0, first.err.constData());
        QVERIFY(first.out.startsWith("newmtl " + strName.toUtf8() + "\n"));
        const HeadlessResult second
            = exportOf(QStringLiteral("mtl"), first.out, QStringLiteral("once.mtl"));
        // The second pass reads velto's own output, so there must be nothing left to note, to
        // default or to convert.
        QCOMPARE(second.err, QByteArray());
        QCOMPARE(second.out, first.out);
        // JSON taken straight from the library must equal JSON taken from the rewritten mtl. That
        // shows the pass through mtl lost no value, which comparing two mtl outputs alone would
        // not.
        const HeadlessResult json
            = exportOf(QStringLiteral("json"), library, QStringLiteral("foreign.mtl"), pick);
        const HeadlessResult jsonOnce
            = exportOf(QStringLiteral("json"), first.out, QStringLiteral("once.mtl"));
        QCOMPARE(jsonOnce.out, json.out);
    }
}

void TestLibrary::materialPickedByName_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("pick");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // its start
    QTest::addColumn<QByteArray>("err"); // %FILE% for the library's path

    const QByteArray none;
    // Each material leaves out Ka; only the picked one's note is said, with its line.
    const auto noKa = [](int nLine) {
        return "velto: %FILE%:" + QByteArray::number(nLine)
            + ": no Ka: ambient 0 0 0, as OBJ loaders take it\n";
    };
    QTest::newRow("the first, the others named")
        << "mtl" << QStringList() << 0 << QByteArray("newmtl Gold\nKa 0 0 0\nKd 1 0.8 0\n")
        << QByteArray("velto: %FILE%: 3 materials; this is the first, 'Gold' (--material NAME "
                      "picks one of "
                      "'gold', 'Old Gold')\n")
            + noKa(1);
    QTest::newRow("by its exact name")
        << "mtl" << QStringList{ "--material", "gold" } << 0
        << QByteArray("newmtl gold\nKa 0 0 0\nKd 0.5 0.4 0\n") << noKa(5);
    // The option and its value are one argument here. The blank stays inside the name because no
    // shell splits the list.
    QTest::newRow("a name with a space, attached")
        << "json" << QStringList{ "--material=Old Gold" } << 0
        << QByteArray("{\n  \"name\": \"Old Gold\",\n  \"ambient\": [0, 0, 0, 1],\n"
                      "  \"diffuse\": [0.3, 0.25, 0, 1],\n")
        << noKa(9);
    QTest::newRow("the C function of the one picked")
        << "cfunc" << QStringList{ "--material", "gold" } << 0
        << QByteArray("void apply_gold(void);\n\n/* gold */\nvoid apply_gold(void)\n") << noKa(5);
    QTest::newRow("another case is another name")
        << "mtl" << QStringList{ "--material", "GOLD" } << 2 << none
        << QByteArray(
               "velto: %FILE%: no material 'GOLD' (the file holds 'Gold', 'gold', 'Old Gold')\n");
    // "Go" begins "Gold", but the comparison is on the whole name, so it is refused instead of
    // completed.
    QTest::newRow("the start of a name is no name")
        << "mtl" << QStringList{ "--material", "Go" } << 2 << none
        << QByteArray(
               "velto: %FILE%: no material 'Go' (the file holds 'Gold', 'gold', 'Old Gold')\n");
    // The line end is printed as the four characters \x0a, so the refusal stays on one line. The
    // backslash is doubled in the source because \x0ab would otherwise be read as a single
    // hexadecimal escape.
    QTest::newRow("a missing name, its line end shown")
        << "c" << QStringList{ "--material", "a\nb" } << 2 << none
        << QByteArray("velto: %FILE%: no material 'a\\x0ab' (the file holds 'Gold', 'gold', 'Old "
                      "Gold')\n");
}

// --material NAME picks one material of the library by its name as written; without it the
// first is taken and the others named, so nobody is surprised by which one came out.
void TestLibrary::materialPickedByName()
{
    QFETCH(QString, format);
    QFETCH(QStringList, pick);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const QString strPath = m_dir.filePath(QStringLiteral("golds.mtl"));
    // Ks and Ns are given for all three materials, so the missing Ka is the only thing left to
    // note.
    const HeadlessResult result
        = exportOf(format,
                   "newmtl Gold\nKd 1 0.8 0\nKs 0 0 0\nNs 0\nnewmtl gold\nKd 0.5 0.4 0\n"
                   "Ks 0 0 0\nNs 0\nnewmtl Old Gold\nKd 0.3 0.25 0\nKs 0 0 0\nNs 0\n",
                   QStringLiteral("golds.mtl"), pick);

    QCOMPARE(result.err, QByteArray(err).replace("%FILE%", QFile::encodeName(strPath)));
    QCOMPARE(result.nExitCode, exitCode);
    QVERIFY2(result.out.startsWith(out), result.out.constData());
    // The refused rows expect an empty start, which any output would match, so this check is what
    // shows that nothing was printed.
    if (exitCode != 0)
        QCOMPARE(result.out, QByteArray());
}

void TestLibrary::oddMaterialSpoilsNothing_data()
{
    QTest::addColumn<QStringList>("pick");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // its start
    QTest::addColumn<QByteArray>("err"); // %FILE% for the library's path

    // Ka 20 20 20 is the fifth line of the library. The note blames its first value, red, and
    // names the material it belongs to.
    const QByteArray leftOut
        = "velto: %FILE%:5: 'light' left out: ambient red: 20 is out of range 0..1\n";
    QTest::newRow("the readable one picked, the odd one noted")
        << QStringList{ "--material", "white" } << 0 << QByteArray("newmtl white\n") << leftOut;
    // light comes first in the file but cannot be read, so white is taken and the message says
    // "the first that reads".
    QTest::newRow("without a pick the first that reads, the odd one noted")
        << QStringList() << 0 << QByteArray("newmtl white\n")
        << "velto: %FILE%: 2 materials; this is the first that reads, 'white' (--material NAME "
           "picks one of 'light')\n"
            + leftOut;
    // The complaint is the same as in the note, but without "'light' left out", and the status is
    // 2: a material asked for by name is never swapped for another.
    QTest::newRow("the odd one picked: refused with its line")
        << QStringList{ "--material", "light" } << 2 << QByteArray()
        << QByteArray("velto: %FILE%:5: ambient red: 20 is out of range 0..1\n");
}

// One odd material of a library leaves every other as it reads alone.
void TestLibrary::oddMaterialSpoilsNothing()
{
    QFETCH(QStringList, pick);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const QString strPath = m_dir.filePath(QStringLiteral("odd.mtl"));
    const HeadlessResult result = exportOf(QStringLiteral("mtl"),
                                           "newmtl light\nKd 1 1 1\nKs 0 0 0\nNs 0\n"
                                           "Ka 20 20 20\nnewmtl white\nKa 0 0 0\nKd 1 1 1\n"
                                           "Ks 0 0 0\nNs 0\n",
                                           QStringLiteral("odd.mtl"), pick);
    QCOMPARE(result.err, QByteArray(err).replace("%FILE%", QFile::encodeName(strPath)));
    QCOMPARE(result.nExitCode, exitCode);
    QVERIFY2(result.out.startsWith(out), result.out.constData());
}

// A library of thousands names ten of its others and counts the rest: one line stays short.
void TestLibrary::longLibraryNamesCounted()
{
    QByteArray library;
    // Every property is given, so no material causes a note of its own and stderr holds just the
    // one line about the names.
    for (int i = 0; i < 2000; ++i)
        library += "newmtl m" + QByteArray::number(i) + "\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nNs 0\n";
    const QString strPath = m_dir.filePath(QStringLiteral("long.mtl"));
    const HeadlessResult result
        = exportOf(QStringLiteral("mtl"), library, QStringLiteral("long.mtl"));
    // m0 is taken and m1 to m10 are named, which leaves 2000 - 1 - 10 = 1989 to be counted.
    QCOMPARE(result.err,
             "velto: " + QFile::encodeName(strPath)
                 + ": 2000 materials; this is the first, 'm0' (--material NAME picks one of 'm1', "
                   "'m2', 'm3', 'm4', 'm5', 'm6', 'm7', 'm8', 'm9', 'm10' and 1989 more)\n");
    QCOMPARE(result.nExitCode, 0);
}

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
