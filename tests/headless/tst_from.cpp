/*
 * Runs the velto command line through runHeadless and checks what --from makes of a material read
 * from a file or from standard input. The table-driven tests take a row from their _data slot,
 * feed its text in, run an export or a drawing, and compare stderr, exit status and output with
 * exact bytes. The helpers hold one material, EMERALD, as code, JSON and mtl, so a row can alter
 * one spot and its expected line number follows from the base text. The temporary directory lives
 * as long as the test object, so a later row can meet files an earlier row left there.
 */
#include "tests/support/Expected.h"
#include "tests/support/HeadlessRun.h"

#include "materials/MaterialTable.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFrom = QStringLiteral("--from");

// False when the file cannot be opened or takes fewer bytes than given. The QFile closes on
// return, so the contents are flushed before a caller starts velto on the path.
bool writeFile(const QString &strPath, const QByteArray &contents)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// nIndex is not checked: it must lie in 0 to kMaterialCount - 1, as the loop in roundTrips_data
// keeps it.
QString presetName(int nIndex)
{
    return QString::fromLatin1(static_cast<const char *>(g_materialNames[nIndex]));
}

// EMERALD as --code prints it, with line nLine (from 1) replaced by strLine.
QByteArray emeraldCode(int nLine = 0, const QByteArray &line = QByteArray())
{
    QList<QByteArray> lines = QByteArray(kEmeraldCode).replace("\r\n", "\n").split('\n');
    if (nLine > 0)
        lines[nLine - 1] = line;
    return lines.join('\n') + '\n';
}

// Serves as input and as expected output, so its spacing must match --export json byte for byte.
// Rows count on its lines: ambient is on 3, diffuse on 4, specular on 5 and shininess on 6.
const QByteArray kEmeraldJson = "{\n"
                                "  \"name\": \"EMERALD\",\n"
                                "  \"ambient\": [0.0215, 0.1745, 0.0215, 1],\n"
                                "  \"diffuse\": [0.07568, 0.61424, 0.07568, 1],\n"
                                "  \"specular\": [0.633, 0.727811, 0.633, 1],\n"
                                "  \"shininess\": 76.8\n"
                                "}\n";

const QByteArray kEmeraldMtl = "newmtl emerald\n"
                               "Ka 0.0215 0.1745 0.0215\n"
                               "Kd 0.07568 0.61424 0.07568\n"
                               "Ks 0.633 0.727811 0.633\n"
                               "Ns 76.8\n"
                               "illum 2\n";

// EMERALD's JSON export under another name.
QByteArray emeraldJsonNamed(const QByteArray &name)
{
    // replace() changes its object, so it works on a copy of the constant. The quotes are part of
    // the search, which keeps the match to the whole name value.
    return QByteArray(kEmeraldJson).replace("\"EMERALD\"", "\"" + name + "\"");
}

} // namespace

class TestFrom : public QObject
{
    Q_OBJECT

private slots:
    void roundTrips_data();
    void roundTrips();
    void reads_data();
    void reads();
    void refused_data();
    void refused();
    void everyRequestTakesFrom();

private:
    // Shared by all rows and removed with the test object. Tests that reuse a file name, such as
    // refused(), have to overwrite it completely.
    QTemporaryDir m_dir;
};

void TestFrom::roundTrips_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("preset");

    // Every preset is tried in each of the three formats, which gives 3 * kMaterialCount rows
    // named like "json EMERALD". The C strings are stored as QString, matching the columns' type.
    for (const char *pszFormat : { "c", "json", "mtl" }) {
        for (int i = 0; i < kMaterialCount; ++i)
            QTest::addRow("%s %s", pszFormat, qPrintable(presetName(i)))
                << pszFormat << presetName(i);
    }
}

// What an export prints, piped back in, prints again byte for byte.
void TestFrom::roundTrips()
{
    QFETCH(QString, format);
    QFETCH(QString, preset);

    const HeadlessResult first = runHeadless({ QStringLiteral("--export"), format, preset });
    QCOMPARE(first.nExitCode, 0);
    // The bytes go in through standard input, so no file name takes part. The empty environment is
    // passed only to reach the third argument.
    HeadlessStdin input;
    input.piped = first.out;
    const HeadlessResult second
        = runHeadless({ QStringLiteral("--export"), format, kFrom, QStringLiteral("-") },
                      QProcessEnvironment(), input);
    // Velto's own output must be read without a single note: nothing in it may count as left out
    // or defaulted.
    QCOMPARE(second.err, QByteArray());
    QCOMPARE(second.nExitCode, 0);
    QCOMPARE(second.out, first.out);
}

void TestFrom::reads_data()
{
    QTest::addColumn<QString>("file"); // a file name, or "-" for standard input
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("json"); // what --export json prints for it
    QTest::addColumn<QByteArray>("err");

    const QByteArray emeraldNamed = emeraldJsonNamed("emerald");
    // Mixes spellings of the same numbers: 7.568e-2f is 0.07568, and .07568F lacks its leading
    // zero. The last line has no line end. The result is named after pasted.c, not after the
    // comment that says emerald.
    QTest::newRow("code text as a person's editor leaves it")
        << "pasted.c"
        << QByteArray("/* my emerald */\r\n\r\n"
                      "GLfloat amb[] = { 0.0215f, 0.1745f,\r\n\t0.0215f, 1.0f };  // ambient\r\n"
                      "static const GLfloat diff[4]={.07568F,0.61424,7.568e-2f,1};\r\n"
                      "GLfloat spec[]={0.633f,0.727811f,0.633f,1.0f};\r\n"
                      "GLfloat shine = 76.80f ;\r\n"
                      "glMaterialfv( GL_FRONT_AND_BACK, GL_AMBIENT, amb );\r\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\r\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\r\n"
                      "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);")
        << emeraldJsonNamed("pasted") << QByteArray();
    // The arrays are called a, d and s, so only the glMaterialfv calls tell which property each
    // one holds. Shininess stands as a number in its call, with no variable at all.
    QTest::newRow("code text with other names, bound by its calls")
        << "renamed.c"
        << QByteArray(
               "float a[4]={0.0215,0.1745,0.0215,1}; float d[]={0.07568,0.61424,0.07568,1};\n"
               "float s[]={0.633,0.727811,0.633,1};\n"
               "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a); "
               "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,d);\n"
               "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,s);\n"
               "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,76.8f);\n")
        << emeraldJsonNamed("renamed") << QByteArray();
    QTest::newRow("code text on standard input is named stdin")
        << "-" << emeraldCode() << emeraldJsonNamed("stdin") << QByteArray();
    // Ke 0 0 0 and d 1 change nothing about the material, so no note is expected for them. The
    // two.mtl row has Ke 0.1 0 0 and d 0.5, and there each gets its line.
    QTest::newRow("mtl named by its newmtl, comments and other statements around it")
        << "library.mtl"
        << QByteArray("# exported\n\nnewmtl emerald  \nKa 0.0215 0.1745 0.0215\nKd 0.07568 0.61424 "
                      "0.07568\n"
                      "Ks 0.633 0.727811 0.633 # shiny\nKe 0 0 0\nd 1\nNs 76.8\nillum 2\n")
        << emeraldNamed << QByteArray();
    // Only the last ending is dropped: my.emerald.json gives my.emerald, not my.
    QTest::newRow("json without a name is named after its file")
        << "my.emerald.json" << QByteArray(kEmeraldJson).replace("  \"name\": \"EMERALD\",\n", "")
        << emeraldJsonNamed("my.emerald") << QByteArray();
    QTest::newRow("alpha, emission and a second material: a line each")
        << "two.mtl"
        << QByteArray(kEmeraldMtl)
               .replace("illum 2\n", "Ke 0.1 0 0\nd 0.5\nnewmtl ruby\nKa 1 0 0\n")
        << emeraldNamed
        << QByteArray("velto: %FILE%: 2 materials; this is the first, 'emerald' (--material NAME "
                      "picks one of "
                      "'ruby')\nvelto: %FILE%:6: Ke (emission) left out: the form edits ambient, "
                      "diffuse, specular and shininess\n"
                      "velto: %FILE%:7: d 0.5: transparency; the material stays opaque\n");
    QTest::newRow("alpha and GL_EMISSION in the code text: a line each")
        << "glow.c"
        << emeraldCode(2, "GLfloat amb[]={0.0215f,0.1745f,0.0215f,0.5f};GLfloat glow[]={1,1,1,1};")
               .append("glMaterialfv(GL_FRONT_AND_BACK,GL_EMISSION,glow);\n")
        << emeraldJsonNamed("glow")
        << QByteArray("velto: %FILE%:2: ambient alpha 0.5 left out: the material holds no alpha\n"
                      "velto: %FILE%:10: GL_EMISSION left out: the form edits ambient, diffuse, "
                      "specular and shininess\n");
    QTest::newRow("mtl without Ns takes OpenGL's default shininess")
        << "dull.mtl" << QByteArray(kEmeraldMtl).replace("Ns 76.8\n", "")
        << QByteArray(emeraldNamed).replace("76.8", "0")
        << QByteArray(
               "velto: %FILE%:1: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)\n");
    QByteArray maps;
    QByteArray mapNotes;
    for (int i = 0; i < 25; ++i) {
        // One note a key: each map is a statement of its own.
        const QByteArray key = "map_K" + QByteArray::number(i);
        maps += key + " t.png\n";
        if (i < 20)
            mapNotes += "velto: %FILE%:" + QByteArray::number(i + 7) + ": " + key
                + ": a texture; the material holds colours only\n";
    }
    QTest::newRow("many notes: twenty said, the rest counted")
        << "maps.mtl" << kEmeraldMtl + maps << emeraldNamed
        << mapNotes + "velto: %FILE%: 5 more notes\n";
    QTest::newRow("json list of two materials, the second odd, and an emission")
        << "list.json"
        << "["
            + QByteArray(kEmeraldJson)
                  .replace("\"shininess\"", "\"emission\": [1, 0, 0, 1],\n  \"shininess\"")
            + ", {\"name\": \"RUBY\"}]"
        << kEmeraldJson
        << QByteArray("velto: %FILE%: 2 materials; this is the first, 'EMERALD' (--material NAME "
                      "picks one of 'RUBY')\nvelto: %FILE%:9: 'RUBY' left out: ambient: missing\n"
                      "velto: %FILE%:6: emission: no material key; left out\n");
}

// The material, its name and what it cannot hold, in each format as people have it.
void TestFrom::reads()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, err);

    HeadlessStdin feed;
    QString strFrom = file;
    if (file == QLatin1String("-")) {
        feed.piped = input;
    } else {
        strFrom = m_dir.filePath(file);
        QVERIFY(writeFile(strFrom, input));
    }
    const HeadlessResult result
        = runHeadless({ QStringLiteral("--export"), QStringLiteral("json"), kFrom, strFrom },
                      QProcessEnvironment(), feed);
    // The rows write %FILE% where velto prints the path it was given. Comparing stderr first means
    // that a refused run shows its own message in the test log.
    QCOMPARE(result.err, QByteArray(err).replace("%FILE%", strFrom.toUtf8()));
    // Notes are no failure: the status stays 0 even in rows that expect text on stderr.
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.out, json);
}

void TestFrom::refused_data()
{
    QTest::addColumn<QByteArray>("input");
    // The column is qint64 and the test data's type must match it exactly, hence 0LL in the rows
    // rather than 0.
    QTest::addColumn<qint64>("sparseSize");  // a file of this many zero bytes instead of input
    QTest::addColumn<QByteArray>("message"); // after "velto: FILE"

    const QByteArray none;
    QTest::newRow("code text colour above 1")
        << emeraldCode(3, "GLfloat diff[]={0.07568f,1.5f,0.07568f,1.0f};") << 0LL
        << QByteArray(":3: diffuse green: 1.5 is out of range 0..1");
    QTest::newRow("code text negative colour")
        << emeraldCode(2, "GLfloat amb[]={-0.1f,0.1745f,0.0215f,1.0f};") << 0LL
        << QByteArray(":2: ambient red: -0.1 is out of range 0..1");
    QTest::newRow("json shininess above 128")
        << QByteArray(kEmeraldJson).replace("76.8", "128.5") << 0LL
        << QByteArray(":6: shininess: 128.5 is out of range 0..128");
    QTest::newRow("mtl colour above 1")
        << QByteArray(kEmeraldMtl).replace("Ks 0.633", "Ks 1.0001") << 0LL
        << QByteArray(":4: specular red: 1.0001 is out of range 0..1");
    QTest::newRow("code text without shininess")
        << emeraldCode(5, "") << 0LL
        << QByteArray(":9: shininess: missing (no declaration of shine)");
    QTest::newRow("json without specular")
        << QByteArray(kEmeraldJson).replace("  \"specular\": [0.633, 0.727811, 0.633, 1],\n", "")
        << 0LL << QByteArray(":1: specular: missing");
    QTest::newRow("mtl colour of two numbers")
        << QByteArray(kEmeraldMtl).replace("Kd 0.07568 0.61424 0.07568", "Kd 0.07568 0.61424")
        << 0LL << QByteArray(":3: diffuse: Kd takes red, green and blue, not 2 values");
    QTest::newRow("code text malformed number")
        << emeraldCode(4, "GLfloat spec[]={0.633f,0.7.27f,0.633f,1.0f};") << 0LL
        << QByteArray(":4: specular green: malformed number '0.7.27'");
    // 0x1p6 is 64 in C and would lie within 0..128, so this row shows that the spelling itself is
    // refused, not the value.
    QTest::newRow("code text hexadecimal number")
        << emeraldCode(5, "GLfloat shine=0x1p6f;") << 0LL
        << QByteArray(":5: shininess: malformed number '0x1p6f'");
    // The comma must not split the text into 0 and 0215: the whole word is quoted as one malformed
    // number.
    QTest::newRow("mtl decimal comma")
        << QByteArray(kEmeraldMtl).replace("Ka 0.0215", "Ka 0,0215") << 0LL
        << QByteArray(":2: ambient red: malformed number '0,0215'");
    QTest::newRow("json number as a text")
        << QByteArray(kEmeraldJson).replace("[0.0215,", "[\"0.0215\",") << 0LL
        << QByteArray(":3: ambient red: not a number");
    QTest::newRow("json cut short")
        << kEmeraldJson.left(60) << 0LL << QByteArray(":3: malformed JSON: unterminated array");
    // The error names the line where the comment opens, not the end of the input where its end is
    // missed.
    QTest::newRow("code text comment without its end") << "/* comment the material\n"
            + emeraldCode().mid(26) << 0LL << QByteArray(":1: a comment without its end '*/'");
    QTest::newRow("empty input") << none << 0LL
                                 << QByteArray(":1: no material (the input is empty)");
    QTest::newRow("only blank lines")
        << QByteArray(" \n\t\r\n") << 0LL << QByteArray(":1: no material (the input is empty)");
    QTest::newRow("prose")
        << QByteArray("Dear diary,\nthe emerald looked green.\n") << 0LL
        << QByteArray(":1: not a material (neither the code text, JSON nor a Wavefront material)");
    // The length 16 is given because the text contains zero bytes, at which a plain C string would
    // stop.
    QTest::newRow("binary file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0LL
                                 << QByteArray(":2: not a material (binary data)");
    QTest::newRow("100 MB file") << none << 100LL * 1000 * 1000
                                 << QByteArray(": larger than 1 MiB: no material is that long");
}

// A refusal: status 2, one line naming the line and the field, nothing on stdout and no
// picture, for an export and for a drawing alike.
void TestFrom::refused()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, sparseSize);
    QFETCH(QByteArray, message);

    // Code text, JSON and mtl all pass through this one name, so the format has to be recognised
    // from the contents and not from the file's ending.
    const QString strFrom = m_dir.filePath(QStringLiteral("material.txt"));
    QFile file(strFrom);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(input) == input.size());
    // A sparse file: the disk holds none of its zeros, and velto must not read them all.
    if (sparseSize > 0)
        QVERIFY(file.resize(sparseSize));
    // Closing flushes what QFile still buffers. Without it velto could read a file that is shorter
    // than the row's input.
    file.close();

    const QByteArray expected = "velto: " + strFrom.toUtf8() + message + "\n";
    const HeadlessResult exported
        = runHeadless({ QStringLiteral("--export"), QStringLiteral("mtl"), kFrom, strFrom });
    QCOMPARE(exported.err, expected);
    QCOMPARE(exported.nExitCode, 2);
    QCOMPARE(exported.out, QByteArray());

    // No row may create this picture. Since the directory is shared, one that did would make the
    // rows after it fail as well.
    const QString strPicture = m_dir.filePath(QStringLiteral("refused.png"));
    const HeadlessResult drawn = runHeadless(
        { QStringLiteral("--render"), kFrom, strFrom, QStringLiteral("-o"), strPicture });
    QCOMPARE(drawn.err, expected);
    QCOMPARE(drawn.nExitCode, 2);
    QVERIFY(!QFileInfo::exists(strPicture));
}

// --code and --render take --from where they take a name, and give what the preset gives;
// an endless stream on standard input is refused at the cap.
void TestFrom::everyRequestTakesFrom()
{
    // The file is velto's own export of gold, so every run on it below can be compared with the
    // same run on the preset's name.
    const QString strFrom = m_dir.filePath(QStringLiteral("gold.json"));
    QVERIFY(writeFile(
        strFrom,
        runHeadless({ QStringLiteral("--export"), QStringLiteral("json"), QStringLiteral("gold") })
            .out));

    const HeadlessResult code = runHeadless({ QStringLiteral("--code"), kFrom, strFrom });
    QCOMPARE(code.nExitCode, 0);
    QCOMPARE(code.out, runHeadless({ QStringLiteral("--code"), QStringLiteral("gold") }).out);

    const QString strPreset = m_dir.filePath(QStringLiteral("preset.png"));
    const QString strRead = m_dir.filePath(QStringLiteral("read.png"));
    QCOMPARE(
        runHeadless({ QStringLiteral("--render"), QStringLiteral("gold"), QStringLiteral("--shape"),
                      QStringLiteral("box"), QStringLiteral("-o"), strPreset })
            .nExitCode,
        0);
    // Here --from comes after --shape box, while the run above has the preset's name straight
    // after --render. The pictures must still be equal in every pixel.
    QCOMPARE(runHeadless({ QStringLiteral("--render"), QStringLiteral("--shape"),
                           QStringLiteral("box"), kFrom, strFrom, QStringLiteral("-o"), strRead })
                 .nExitCode,
             0);
    const QImage preset = readPicture(strPreset);
    QVERIFY(!preset.isNull());
    QCOMPARE(readPicture(strRead), preset);

    // A name and --from together are refused even though both stand for gold: velto does not
    // choose between two sources.
    const HeadlessResult both = runHeadless({ QStringLiteral("--render"), QStringLiteral("gold"),
                                              kFrom, strFrom, QStringLiteral("-o"), strRead });
    QCOMPARE(both.nExitCode, 2);
    QCOMPARE(both.err,
             QByteArray("velto: --render needs only a material or --from FILE (velto --list shows "
                        "the names)\n"));

    // /dev/zero never ends, so this run returns only if reading stops at the cap instead of
    // waiting for the end of the input.
    HeadlessStdin endless;
    endless.strFile = QStringLiteral("/dev/zero");
    const HeadlessResult stream = runHeadless(
        { QStringLiteral("--export"), QStringLiteral("c"), kFrom, QStringLiteral("-") },
        QProcessEnvironment(), endless);
    QCOMPARE(stream.err, QByteArray("velto: stdin: larger than 1 MiB: no material is that long\n"));
    QCOMPARE(stream.nExitCode, 2);
    QCOMPARE(stream.out, QByteArray());
}

// The test itself needs only a QCoreApplication. The class is declared in a source file, so the
// moc output has to be included after it for the slots to be found.
QTEST_GUILESS_MAIN(TestFrom)
#include "tst_from.moc"
