/*
 * Checks the reader that turns Wavefront MTL, C code and JSON into a library of materials with
 * notes and faults. Most tests are tables of an input text and the expected description: a _data
 * slot fills the table, and its partner calls checkRead, which runs the text through readResult
 * and compares the outcome as one string. Names, values, line numbers, the wording of notes and
 * their order are therefore all pinned at once. One test goes through real files instead, for
 * naming after the file and for messages that carry a path.
 */
#include "codegen/MaterialReader.h"
#include "platform/core/NumberText.h"
#include "tests/support/Expected.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// Uses the number formatting of the form's boxes, so that expected values in the rows are written
// with at most six significant digits, as a box shows them.
QByteArray valueText(float fValue)
{
    return QByteArray(static_cast<const char *>(AfxFloatToText(fValue)));
}

QByteArray colourText(const float *pColour)
{
    return valueText(pColour[0]) + ' ' + valueText(pColour[1]) + ' ' + valueText(pColour[2]);
}

// One material as a row states it: "name | ambient | diffuse | specular | shininess", then
// one "LINE: what" line per note.
QByteArray described(const ReadMaterial &material)
{
    const Material &values = material;
    QByteArray text = QByteArray::fromStdString(material.strName) + " | "
        + colourText(values.ambient) + " | " + colourText(values.diffuse) + " | "
        + colourText(values.specular) + " | " + valueText(values.shininess);
    for (const ReadNote &note : material.notes)
        text += '\n' + QByteArray::number(note.nLine) + ": "
            + QByteArray::fromStdString(note.strWhat);
    return text;
}

// The library described material by material, blank lines between, a material that cannot
// be read as "NAME | refused: " and its fault; "refused: " and the error for a text that is
// none, or for its only material where that cannot be read.
QByteArray readResult(const QByteArray &input, QByteArrayList *pValueFaults = nullptr)
{
    MaterialLibrary library;
    ReadError error;
    // False means that the text as a whole gave no library. A fault inside one material still
    // returns true and is found in that material below.
    if (!ReadMaterialText(input.constData(), static_cast<std::size_t>(input.size()), library,
                          error))
        return "refused: " + QByteArray::fromStdString(FormatReadError(error));
    // A lone refused material is printed without its name, so a row reads the same whether the
    // text or its only material was refused. That is why a fault in a single function called build
    // shows no "build" in its expected text.
    if (library.materials.size() == 1 && !library.materials.front().IsRead())
        return "refused: " + QByteArray::fromStdString(FormatReadError(library.materials[0].fault));
    QByteArrayList materials;
    for (const ReadMaterial &material : library.materials) {
        // A refused material contributes its name and its fault; its values are not meant to be
        // used, so neither they nor the round-trip check below are reached.
        if (!material.IsRead()) {
            materials.append(QByteArray::fromStdString(material.strName) + " | refused: "
                             + QByteArray::fromStdString(FormatReadError(material.fault)));
            continue;
        }
        materials.append(described(material));
        // Every value is the one its box shows: read back from its text, it is the same float.
        const float values[] = { material.ambient[0],  material.ambient[1],  material.ambient[2],
                                 material.diffuse[0],  material.diffuse[1],  material.diffuse[2],
                                 material.specular[0], material.specular[1], material.specular[2],
                                 material.shininess };
        // The round trip is checked only when the caller passes a list for the faults; without one
        // the loop ends at its first turn.
        for (const float &fValue : values) {
            if (!pValueFaults)
                break;
            float fShown = 0.0f;
            AfxTextToFloat(AfxFloatToText(fValue), fShown);
            // Comparing bytes is stricter than ==, which takes 0 and -0 for equal. It also catches
            // a value that was not held to six digits: 0.1234567 and 0.123457 both print as
            // 0.123457 but are different floats.
            if (std::memcmp(&fShown, &fValue, sizeof(float)) != 0)
                pValueFaults->append(exactFloat(fValue));
        }
    }
    return materials.join("\n\n");
}

// Starts at the bar, so a row puts the name and a blank in front: "Skin " + kEmerald for a named
// material, " " + kEmerald for one without a name.
const QByteArray kEmerald
    = "| 0.0215 0.1745 0.0215 | 0.07568 0.61424 0.07568 | 0.633 0.727811 0.633 | 76.8";
const QByteArray kDefaults = "| 0.2 0.2 0.2 | 0.8 0.8 0.8 | 0 0 0 | 0";

// The tables that end in checkRead must call this first, because checkRead fetches these two
// columns by name.
void addColumns()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
}

// QFETCH looks the cell up in the current row by the variable's name, so it works in a helper as
// well as in a slot. A failed QCOMPARE returns from this function only; the slots that use it do
// nothing after the call, so nothing runs on after a failure.
void checkRead()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QByteArrayList valueFaults;
    QCOMPARE(readResult(input, &valueFaults), expected);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // floats that did not survive the round trip.
    QCOMPARE(valueFaults, QByteArrayList());
}

} // namespace

class TestMaterialReader : public QObject
{
    Q_OBJECT

private slots:
    void libraries_data();
    void libraries() { checkRead(); }
    void codeTexts_data();
    void codeTexts() { checkRead(); }
    void jsonTexts_data();
    void jsonTexts() { checkRead(); }
    void fileNamesUnnamedMaterials();
    void eachMaterialOnItsOwn_data();
    void eachMaterialOnItsOwn() { checkRead(); }
    void mtlAsOtherReaders_data();
    void mtlAsOtherReaders() { checkRead(); }
    void codeAsItStands_data();
    void codeAsItStands() { checkRead(); }
    void numbersAndNames_data();
    void numbersAndNames() { checkRead(); }
};

void TestMaterialReader::libraries_data()
{
    addColumns();
    const QByteArray emerald
        = "Ka 0.0215 0.1745 0.0215\nKd 0.07568 0.61424 0.07568\nKs 0.633 0.727811 0.633\n";

    // Blanks and tabs around a name are dropped, while the blank inside "Blue Steel" and the dot
    // in "Material.001" stay. Neither the comment line nor the blank line leaves a note.
    QTest::newRow("three materials in order, names as written")
        << "# from an exporter\nnewmtl Skin\n" + emerald + "Ns 76.8\n\nnewmtl Material.001\n"
            + emerald + "Ns 76.8\nnewmtl  Blue Steel \t\n" + emerald + "Ns 76.8\n"
        << "Skin " + kEmerald + "\n\nMaterial.001 " + kEmerald + "\n\nBlue Steel " + kEmerald;
    QTest::newRow("names keep case, UTF-8 and a '#'")
        << QByteArray("newmtl gold\nKd 1 1 0\nnewmtl Gold\nKd 1 1 0\nnewmtl Grün #2\nKd 1 1 0\n")
        << QByteArray(
               "gold | 0 0 0 | 1 1 0 | 0 0 0 | 0\n1: no Ka: ambient 0 0 0, as OBJ loaders take it\n"
               "1: no Ks: specular 0 0 0, as OBJ loaders take it\n"
               "1: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)\n\n"
               "Gold | 0 0 0 | 1 1 0 | 0 0 0 | 0\n3: no Ka: ambient 0 0 0, as OBJ loaders take it\n"
               "3: no Ks: specular 0 0 0, as OBJ loaders take it\n"
               "3: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)\n\n"
               "Grün #2 | 0 0 0 | 1 1 0 | 0 0 0 | 0\n5: no Ka: ambient 0 0 0, as OBJ loaders take "
               "it\n"
               "5: no Ks: specular 0 0 0, as OBJ loaders take it\n"
               "5: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)");
    // Reading from memory leaves the name empty. A file name takes its place only when the text
    // comes through ReadMaterialFile, as fileNamesUnnamedMaterials checks.
    QTest::newRow("newmtl without a name takes the default name")
        << "newmtl\n" + emerald + "Ns 76.8\nnewmtl   \n" + emerald + "Ns 76.8\n"
        << " " + kEmerald + "\n\n " + kEmerald;
    // Ka and Ks fall back to zeros, but Kd to 0.8 and Ns to 0. The illum line is known and passes
    // without a note.
    QTest::newRow("every property left out: OBJ loaders' zeros, OpenGL's where they differ")
        << QByteArray("newmtl empty\nillum 2\n")
        << QByteArray("empty | 0 0 0 | 0.8 0.8 0.8 | 0 0 0 | 0\n"
                      "1: no Ka: ambient 0 0 0, as OBJ loaders take it\n"
                      "1: no Kd: diffuse takes OpenGL's default 0.8 0.8 0.8 (OBJ loaders differ)\n"
                      "1: no Ks: specular 0 0 0, as OBJ loaders take it\n"
                      "1: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)");
    // Both ends of OpenGL's range belong to it, so 0 and 128 pass unchanged and without a note.
    QTest::newRow("Ns 0 and 128 read as they are")
        << "newmtl a\n" + emerald + "Ns 0\nnewmtl b\n" + emerald + "Ns 128\n"
        << "a " + QByteArray(kEmerald).replace("76.8", "0") + "\n\nb "
            + QByteArray(kEmerald).replace("76.8", "128");
    QTest::newRow("Ns 128.5, 400 and 1000 held at 128")
        << "newmtl a\n" + emerald + "Ns 128.5\nnewmtl b\n" + emerald + "Ns 400\nnewmtl c\n"
            + emerald + "Ns 1000\n"
        << "a " + QByteArray(kEmerald).replace("76.8", "128")
            + "\n5: Ns 128.5 held at 128, OpenGL 1.1's limit\n\nb "
            + QByteArray(kEmerald).replace("76.8", "128")
            + "\n10: Ns 400 held at 128, OpenGL 1.1's limit\n\nc "
            + QByteArray(kEmerald).replace("76.8", "128")
            + "\n15: Ns 1000 held at 128, OpenGL 1.1's limit";
    // 1000 was still accepted above; anything beyond it is no longer held at 128 but refuses the
    // material.
    QTest::newRow("Ns above 1000 refused with its line") << "newmtl a\n" + emerald
            + "Ns 1000.5\n" << QByteArray("refused: 5: shininess: 1000.5 is out of range 0..1000");
    // Holding works at the upper end only: a negative exponent is refused, not raised to 0.
    QTest::newRow("negative Ns refused") << "newmtl a\n" + emerald
            + "Ns -1\n" << QByteArray("refused: 5: shininess: -1 is out of range 0..1000");
    QTest::newRow("colour above 1 in the second material: that one refused with its line")
        << "newmtl a\n" + emerald + "Ns 76.8\nnewmtl b\nKd 0.5 1.5 0.5\n"
        << "a " + kEmerald + "\n\nb | refused: 7: diffuse green: 1.5 is out of range 0..1";
    // Tabs part a key from its values just as blanks do, newmtl included, and the carriage return
    // before a line feed does not end up in the name.
    QTest::newRow("CRLF line ends and tabs") << QByteArray(
        "newmtl\tShiny One\r\n\tKa\t0.0215 0.1745\t0.0215\r\nKd 0.07568 0.61424 0.07568\r\n"
        "Ks 0.633 0.727811 0.633\r\nNs\t76.8\r\n")
                                             << "Shiny One " + kEmerald;
    QTest::newRow("carriage returns alone end lines")
        << QByteArray("newmtl old\rKa 0.0215 0.1745 0.0215\rKd 0.07568 0.61424 0.07568\rKs 0.633 "
                      "0.727811 0.633\r"
                      "Ns 76.8\rnewmtl next\rKs 2 2 2\r")
        << "old " + kEmerald + "\n\nnext | refused: 7: specular red: 2 is out of range 0..1";
    QTest::newRow("maps, dissolve, emission and unknown keys noted; illum and opaque d not")
        << "newmtl m\n" + emerald
            + "Ns 76.8\nillum 2\nd 1\nKe 0 0 0\nmap_Kd skin.png\nmap_Bump -bm 2 n.png\n"
              "d 0.5\nTr 0.25\nKe 1 0 0\nNi 1.45\nPBR_x 3\n"
        << "m " + kEmerald
            + "\n9: map_Kd: a texture; the material holds colours only\n"
              "10: map_Bump: a texture; the material holds colours only\n"
              "11: d 0.5: transparency; the material stays opaque\n"
              "12: Tr 0.25: transparency; the material stays opaque\n"
              "13: Ke (emission) left out: the form edits ambient, diffuse, specular and "
              "shininess\n"
              "14: Ni (optical density) has no fixed-function counterpart; left out\n"
              "15: PBR_x: no material statement; left out";
    // A single number after Ka, Kd or Ks stands for red, green and blue alike.
    QTest::newRow("a gray of one value")
        << QByteArray("newmtl g\nKa 0.5\nKd 0.25\nKs 0\nNs 10\n")
        << QByteArray("g | 0.5 0.5 0.5 | 0.25 0.25 0.25 | 0 0 0 | 10");
    // The limit is six significant digits, not six decimals: 0.00012345678 becomes 0.000123457,
    // while 0.9999996 rounds up to 1 and is still in range.
    QTest::newRow("seven digits held to the box's six")
        << QByteArray(
               "newmtl p\nKa 0.1234567 0.9999996 0.00012345678\nKd 0 0 0\nKs 0 0 0\nNs 12.345678\n")
        << QByteArray("p | 0.123457 1 0.000123457 | 0 0 0 | 0 0 0 | 12.3457");
    QTest::newRow("statements before any newmtl make an unnamed material")
        << QByteArray("Kd 1 0 0\nnewmtl second\nKd 0 1 0\n")
        << QByteArray(
               " | 0 0 0 | 1 0 0 | 0 0 0 | 0\n1: no Ka: ambient 0 0 0, as OBJ loaders take it\n"
               "1: no Ks: specular 0 0 0, as OBJ loaders take it\n"
               "1: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)\n\n"
               "second | 0 0 0 | 0 1 0 | 0 0 0 | 0\n2: no Ka: ambient 0 0 0, as OBJ loaders take "
               "it\n"
               "2: no Ks: specular 0 0 0, as OBJ loaders take it\n"
               "2: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)");
    // The number of values is checked before they are read as numbers: "spectral" and "ident.rfl"
    // count as two values, so the fault speaks of the count and not of a malformed number.
    QTest::newRow("spectral colour refused")
        << QByteArray("newmtl s\nKd spectral ident.rfl\n")
        << QByteArray("refused: 2: diffuse: Kd takes red, green and blue, not 2 values");
    QTest::newRow("comment lines only") << QByteArray("# nothing here\n#\n")
                                        << QByteArray("refused: 1: no material (only comments)");
}

void TestMaterialReader::codeTexts_data()
{
    addColumns();
    // Needs arrays named a, d and s in the text before it, and takes three lines when a row's line
    // numbers are counted.
    const QByteArray calls = "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);\n"
                             "glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);\n"
                             "glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);\n";
    // Starts with a line break so that it can follow a row of values directly. Its line is 0
    // because a missing call has no place in the text.
    const QByteArray noShininess = "\n0: no GL_SHININESS call: shininess takes OpenGL's default 0";

    QTest::newRow("the code box's nine lines") << QByteArray(kEmeraldCode) << " " + kEmerald;
    // The #define with its continued line is passed over without a note. One declaration may hold
    // several arrays and a plain number, run over two lines and give sizes or leave them out.
    QTest::newRow("#include first, arrays declared together")
        << "#include <GL/gl.h>\n#define SHINY \\\n  1\nGLfloat a[]={0.0215f,0.1745f,0.0215f,1}, "
           "d[]={0.07568f,0.61424f,0.07568f,1},\n  s[4]={0.633f,0.727811f,0.633f,1.0f}, sh=76.8f;\n"
            + calls + "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, sh);\n"
        << " " + kEmerald;
    // The material's name stays empty although the call sits in setMaterial: a text with one such
    // function does not take its name. const may stand before or after the type, and &sh serves as
    // an array of one.
    QTest::newRow("static const inside a function body, &name for the shininess")
        << "/* set up */\nvoid setMaterial(void)\n{\n    static const GLfloat a[] = {0.0215f, "
           "0.1745f, 0.0215f, 1.0f};\n"
           "    static const GLfloat d[] = {0.07568f, 0.61424f, 0.07568f, 1.0f};\n"
           "    float const s[] = {0.633f, 0.727811f, 0.633f, 1.0f};\n    GLfloat sh = 76.8f;\n"
            + calls + "    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &sh);\n}\n"
        << " " + kEmerald;
    // Types decide the results as in C: 200/255 is 0 in integers but 0.784314 with a float on
    // either side, and a cast binds before the division. 3/2/2.0 is 1/2.0 = 0.5, 010 is octal 8,
    // so 010/16.0 = 0.5, and 0.4f * 128.0f gives 51.2.
    QTest::newRow("C's arithmetic: integer division, casts, float and double")
        << QByteArray(
               "GLfloat a[]={200/255, 200/255.0f, (GLfloat)200/255, 1}, d[]={(0.25+0.25)*2-1, "
               "-(-0.5), 3/2/2.0, 1},\n"
               "s[]={1/3.0, 010/16.0, 1e-1f*5, 1};\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n"
               "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,d);glMaterialfv(GL_FRONT_AND_BACK,GL_"
               "SPECULAR,s);\n"
               "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.4f * 128.0f);\n")
        << QByteArray(" | 0 0.784314 0.784314 | 0 0.5 0.5 | 0.333333 0.5 0.5 | 51.2");
    // With no colour call in the text the three colours take OpenGL's defaults, each with its own
    // note, in the order ambient, diffuse, specular.
    QTest::newRow("shininess in a one-element array")
        << QByteArray(
               "GLfloat sh[1] = { 50.0 };\nglMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, sh);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 0.8 0.8 0.8 | 0 0 0 | 50\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "0: no GL_DIFFUSE call: diffuse takes OpenGL's default 0.8 0.8 0.8\n"
                      "0: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0");
    // GL_AMBIENT_AND_DIFFUSE first sets both to 1 0 0, then GL_DIFFUSE replaces one of them with 0
    // 1 0. Shininess 20 replaces 10. Unlike a repeated MTL key, a repeated call leaves no note,
    // because later calls overriding earlier ones is how OpenGL works.
    QTest::newRow("of two calls for a property the last wins")
        << QByteArray("GLfloat a[]={1,0,0,1}, b[]={0,1,0,1}, s[]={0,0,1,1};\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT_AND_DIFFUSE,a);\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,b);\nglMaterialfv(GL_FRONT_AND_"
                      "BACK,GL_SPECULAR,s);\n"
                      "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,10);glMaterialf(GL_FRONT_AND_"
                      "BACK,GL_SHININESS,20);\n")
        << QByteArray(" | 1 0 0 | 0 1 0 | 0 0 1 | 20");
    QTest::newRow("faces followed apart: the front's read, what the back differs in noted")
        << QByteArray("GLfloat a[]={1,0,0,1};\nglMaterialfv(GL_FRONT,GL_AMBIENT,a);\n"
                      "glMaterialfv(GL_BACK,GL_DIFFUSE,a);\n"
                      "glMaterialfv(GL_FRONT,GL_SPECULAR,a); glMaterialfv(GL_BACK,GL_SPECULAR,a);\n"
                      "glMaterialf(GL_FRONT,GL_SHININESS,5);\n")
        << QByteArray(" | 1 0 0 | 0.8 0.8 0.8 | 1 0 0 | 5\n"
                      "2: the back face's ambient differs; the front's is read\n"
                      "3: GL_DIFFUSE set for the back face only; the front's, OpenGL's default, "
                      "is read\n"
                      "5: the back face's shininess differs; the front's is read");
    QTest::newRow("the back set apart after both: the front's kept")
        << QByteArray("GLfloat a[]={1,0,0,1}, "
                      "b[]={0,1,0,1};\nglMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a);\n"
                      "glMaterialfv(GL_BACK,GL_DIFFUSE,b);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 1 0 0 | 0 0 0 | 0\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "0: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "0: no GL_SHININESS call: shininess takes OpenGL's default 0\n"
                      "3: the back face's diffuse differs; the front's is read");
    // Any one component apart is a difference: green alone and blue alone here, red above.
    QTest::newRow("front and back that differ in green alone noted")
        << QByteArray(
               "GLfloat a[]={1,0,0,1}, b[]={1,1,0,1};\n"
               "glMaterialfv(GL_FRONT,GL_SPECULAR,a);\nglMaterialfv(GL_BACK,GL_SPECULAR,b);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 0.8 0.8 0.8 | 1 0 0 | 0\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "0: no GL_DIFFUSE call: diffuse takes OpenGL's default 0.8 0.8 0.8\n"
                      "0: no GL_SHININESS call: shininess takes OpenGL's default 0\n"
                      "3: the back face's specular differs; the front's is read");
    QTest::newRow("front and back that differ in blue alone noted")
        << QByteArray("GLfloat a[]={1,0,0,1}, b[]={1,0,1,1};\n"
                      "glMaterialfv(GL_FRONT,GL_AMBIENT,a);\nglMaterialfv(GL_BACK,GL_AMBIENT,b);\n")
        << QByteArray(" | 1 0 0 | 0.8 0.8 0.8 | 0 0 0 | 0\n"
                      "0: no GL_DIFFUSE call: diffuse takes OpenGL's default 0.8 0.8 0.8\n"
                      "0: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "0: no GL_SHININESS call: shininess takes OpenGL's default 0\n"
                      "3: the back face's ambient differs; the front's is read");
    // With more than one material function in the text each takes its function's name, and the
    // notes on missing calls carry the function's line instead of 0. The prototype of other has no
    // body and makes no material.
    QTest::newRow("two functions: a library of two, named after them")
        << QByteArray("void gold(void) { GLfloat a[]={1,0.8,0,1}; "
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a); }\n"
                      "static void red(void) {\n  GLfloat a[]={1,0,0,1};\n"
                      "  glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a);\n}\n"
                      "void other(int n);\n")
        << QByteArray("gold | 0.2 0.2 0.2 | 1 0.8 0 | 0 0 0 | 0\n"
                      "1: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "1: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "1: no GL_SHININESS call: shininess takes OpenGL's default 0\n\n"
                      "red | 0.2 0.2 0.2 | 1 0 0 | 0 0 0 | 0\n"
                      "2: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "2: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "2: no GL_SHININESS call: shininess takes OpenGL's default 0");
    QTest::newRow("alpha, emission and an unused array noted")
        << QByteArray(
               "GLfloat a[]={0,0,0,0.5}, d[]={1,1,1,1}, s[4]={1,1,1}, e[]={1,1,1,1}, spare=2;\n"
               + calls + "glMaterialfv(GL_FRONT_AND_BACK,GL_EMISSION,e);\n")
        << QByteArray(" | 0 0 0 | 1 1 1 | 1 1 1 | 0") + noShininess
            + "\n1: ambient alpha 0.5 left out: the material holds no alpha\n"
              "1: specular alpha 0 left out: the material holds no alpha\n"
              "1: spare (1 declaration): read by no glMaterial call; left out\n"
              "5: GL_EMISSION left out: the form edits ambient, diffuse, specular and shininess";
    // The expression is worked out first and its result is then held to six digits: 1.0f/3.0f
    // gives 0.333333 and 100.0f/3 gives 33.3333.
    QTest::newRow("seven digits held to the box's six")
        << QByteArray(
               "GLfloat a[]={0.1234567f,0.9999996f,1.0f/3.0f,1}, d[]={0,0,0,1}, s[]={0,0,0,1};\n"
               + calls + "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,100.0f/3);\n")
        << QByteArray(" | 0.123457 1 0.333333 | 0 0 0 | 0 0 0 | 33.3333");
    QTest::newRow("division by zero refused with its line")
        << QByteArray("GLfloat a[]={1,\n  1/0,\n 1, 1};\nglMaterialfv(GL_FRONT,GL_AMBIENT,a);\n")
        << QByteArray("refused: 2: ambient green: division by zero");
    // The divisor is zero only after it has been worked out, 0.5f - 0.5f. Floating division by
    // zero would give infinity or no number at all, so it is refused just like the integer case.
    QTest::newRow("floating division by zero refused")
        << QByteArray("glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f / (0.5f - 0.5f));\n")
        << QByteArray("refused: 1: shininess: division by zero");
    // 300/255.0 is 1.17647. The range is checked on the result, and a colour above 1 is refused,
    // not held at 1.
    QTest::newRow("colour from an expression above 1 refused")
        << QByteArray(
               "GLfloat a[]={1,300/255.0,0,1};\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n")
        << QByteArray("refused: 1: ambient green: 1.17647 is out of range 0..1");
    QTest::newRow("shininess from a variable without a value refused")
        << QByteArray("GLfloat sh;\nglMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, sh);\n")
        << QByteArray("refused: 1: shininess: one number expected, not 0");
    // C code is held to OpenGL's own limit: 0.5f * 300 = 150 is refused here, while an Ns of 150
    // in an MTL text would be lowered to 128 with a note.
    QTest::newRow("shininess above 128 refused")
        << QByteArray("glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.5f * 300);\n")
        << QByteArray("refused: 1: shininess: 150 is out of range 0..128");
    QTest::newRow("a name inside a value refused where it is used")
        << QByteArray("GLfloat k=0.5;\nGLfloat "
                      "a[]={k,k,k,1};\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n")
        << QByteArray("refused: 2: ambient red: expected a number");
    QTest::newRow("a call before its array is declared refused")
        << QByteArray("glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\nGLfloat a[]={1,1,1};\n")
        << QByteArray("refused: 1: ambient: missing (no declaration of a)");
    QTest::newRow("an array out of its function's body refused")
        << QByteArray("void f(void) { GLfloat a[]={1,1,1}; "
                      "}\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n")
        << QByteArray("refused: 2: ambient: missing (no declaration of a)");
    QTest::newRow("a body without its end refused")
        << QByteArray("void f(void) {\n glMaterialf(GL_FRONT,GL_SHININESS,1);\n")
        << QByteArray("refused: 3: expected '}', found the end");
    QTest::newRow("glMaterialf for a colour refused")
        << QByteArray("GLfloat a[]={1,1,1};\nglMaterialf(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n")
        << QByteArray(
               "refused: 2: glMaterialf: glMaterialf sets GL_SHININESS only, not GL_AMBIENT");
    QTest::newRow("a function without a material call is no material")
        << QByteArray("void f(void) {\n  glEnable(GL_LIGHTING);\n}\n")
        << QByteArray("refused: 3: no material (no glMaterialfv or glMaterialf call)");
    QTest::newRow("declarations without a call are no material")
        << QByteArray("GLfloat amb[]={1,1,1,1};\n")
        << QByteArray("refused: 1: no material (no glMaterialfv or glMaterialf call)");
    // 200 open brackets go past the reader's limit on nesting, so the value is refused instead of
    // being followed ever deeper.
    QTest::newRow("nesting beyond reason refused") << "glMaterialf(GL_FRONT,GL_SHININESS,"
            + QByteArray(200, '(') + "1" + QByteArray(200, ')')
            + ");" << QByteArray("refused: 1: shininess: an expression nested too deeply");
}

void TestMaterialReader::jsonTexts_data()
{
    addColumns();
    QTest::newRow("name as written, seven digits held")
        << QByteArray("{\"name\": \"Material.001 Grün\", \"ambient\": [0.1234567, 0, 0], "
                      "\"diffuse\": [0, 0, 0, 1],\n"
                      " \"specular\": [0, 0, 0, 0.5], \"shininess\": 1.0000001}")
        << QByteArray("Material.001 Grün | 0.123457 0 0 | 0 0 0 | 0 0 0 | 1\n"
                      "2: specular alpha 0.5 left out: the material holds no alpha");
    // JSON has no defaults to fall back on: a missing property is a fault here, where MTL and C
    // fill it in and add a note.
    QTest::newRow("a property left out refused")
        << QByteArray("{\"ambient\": [0, 0, 0], \"diffuse\": [0, 0, 0], \"specular\": [0, 0, 0]}")
        << QByteArray("refused: 1: shininess: missing");
    QTest::newRow("a colour of five numbers refused")
        << QByteArray("{\"ambient\": [0, 0, 0, 1, 7], \"diffuse\": [0, 0, 0], \"specular\": [0, 0, "
                      "0], \"shininess\": 0}")
        << QByteArray("refused: 1: ambient: a list of 3 or 4 numbers expected (red, green, blue, "
                      "alpha)");
}

// A material without a name of its own is named after its file: every one of a library.
void TestMaterialReader::fileNamesUnnamedMaterials()
{
    // The name has two dots: only the last extension goes, so unnamed materials are called
    // "my.lib".
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("my.lib.mtl"));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("newmtl\nKd 1 1 1\nnewmtl Named\nnewmtl\n");
    // Closing flushes the text to disk before the reader opens the same path.
    file.close();

    MaterialLibrary library;
    std::string strError;
    QVERIFY(ReadMaterialFile(strPath.toUtf8().constData(), library, strError));
    QCOMPARE(library.materials.size(), std::size_t(3));
    QCOMPARE(library.materials[0].strName, std::string("my.lib"));
    QCOMPARE(library.materials[1].strName, std::string("Named"));
    QCOMPARE(library.materials[2].strName, std::string("my.lib"));
    QCOMPARE(FormatReadNote("my.lib.mtl", library.materials[0].notes.front()),
             std::string("my.lib.mtl:1: no Ka: ambient 0 0 0, as OBJ loaders take it"));
    QCOMPARE(FormatReadNote("-", { 0, "whole" }), std::string("-: whole"));

    // The same path is used again, and Truncate makes sure that nothing of the longer first text
    // remains behind the new one.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("newmtl a\nKs 0 2 0\n");
    file.close();
    // Still true although the only material is refused: the file is a material library, and the
    // fault stays with its material for the caller to report.
    QVERIFY(ReadMaterialFile(strPath.toUtf8().constData(), library, strError));
    QCOMPARE(library.materials.size(), std::size_t(1));
    const std::string strFile = strPath.toStdString();
    // The two formats serve different messages: one gives place and fault, the other also says
    // which material was left out.
    QCOMPARE(FormatMaterialFault(strFile.c_str(), library.materials[0]),
             strFile + ":2: specular green: 2 is out of range 0..1");
    QCOMPARE(FormatLeftOutMaterial("x.mtl", library.materials[0]),
             std::string("x.mtl:2: 'a' left out: specular green: 2 is out of range 0..1"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\x01");
    file.close();
    // A control byte makes the file no material text at all, so the read itself fails and the
    // message comes in strError, path and line included.
    QVERIFY(!ReadMaterialFile(strPath.toUtf8().constData(), library, strError));
    QCOMPARE(strError, strFile + ":1: not a material (binary data)");
    // The library held a material from the read before; a failed read has to leave it empty rather
    // than keep the old contents.
    QVERIFY(library.materials.empty());
}

// A library's faults are its materials' own: the others read as they would alone.
void TestMaterialReader::eachMaterialOnItsOwn_data()
{
    addColumns();
    // States the three properties besides Kd, so that a material made with it carries no notes on
    // missing ones.
    const QByteArray full = "Ka 0 0 0\nKs 0 0 0\nNs 0\n";
    QTest::newRow("a library with one odd material")
        << "newmtl white\nKd 1 1 1\n" + full + "newmtl light\nKa 20 20 20\nKd 0.5 0.5 0.5\n"
            + "newmtl last\nKd 0 0 1\n" + full
        << QByteArray("white | 0 0 0 | 1 1 1 | 0 0 0 | 0\n\n"
                      "light | refused: 7: ambient red: 20 is out of range 0..1\n\n"
                      "last | 0 0 0 | 0 0 1 | 0 0 0 | 0");
    QTest::newRow("past its fault a material's lines are not read, nor noted")
        << "newmtl a\nKd 2 0 0\nmap_Kd x.png\nKd 3 0 0\nnewmtl b\nKd 1 1 1\n" + full
        << QByteArray("a | refused: 2: diffuse red: 2 is out of range 0..1\n\n"
                      "b | 0 0 0 | 1 1 1 | 0 0 0 | 0");
    // Two values are refused for a colour: it takes either one, as a gray, or three.
    QTest::newRow("every material odd: each its own fault")
        << QByteArray("newmtl a\nNs x\nnewmtl b\nKs 1 1\n")
        << QByteArray("a | refused: 2: shininess: malformed number 'x'\n\n"
                      "b | refused: 4: specular: Ks takes red, green and blue, not 2 values");
    QTest::newRow("a JSON list: each object a material, its lines its own")
        << QByteArray(
               "[\n{\"name\": \"a\", \"ambient\": [0, 0, 0], \"diffuse\": [1, 1, 1],\n"
               " \"specular\": [0, 0, 0], \"shininess\": 0},\n"
               "{\"name\": \"b\",\n \"ambient\": [0, 0, 0], \"diffuse\": [1, 2, 1]},\n"
               "7,\n{\"ambient\": [0, 0, 0], \"diffuse\": [0, 0, 0], \"specular\": [0, 0, 0],"
               " \"shininess\": 1}\n]\n")
        << QByteArray("a | 0 0 0 | 1 1 1 | 0 0 0 | 0\n\n"
                      "b | refused: 5: diffuse green: 2 is out of range 0..1\n\n"
                      " | refused: 6: not a material (a list element is no object)\n\n"
                      " | 0 0 0 | 0 0 0 | 0 0 0 | 1");
    QTest::newRow("an empty JSON list is no material")
        << QByteArray("[ ]") << QByteArray("refused: 1: no material (an empty list)");
}

// A Wavefront library reads as the common OBJ loaders read it, and says so where it differs.
void TestMaterialReader::mtlAsOtherReaders_data()
{
    addColumns();
    QTest::newRow("a repeated key: the last wins, one note however often")
        << QByteArray("newmtl r\nKa 0 0 0\nKd 0.1 0.1 0.1\nKs 0 0 0\nKd 0.9 0.9 0.9\nNs 5\n"
                      "Kd 0.5 0.5 0.5\n")
        << QByteArray("r | 0 0 0 | 0.5 0.5 0.5 | 0 0 0 | 5\n"
                      "5: Kd stated again (first on line 3); the last one is read");
    QTest::newRow("an Ns held at 128, then stated again: only the last is read")
        << QByteArray("newmtl n\nKa 0 0 0\nKd 0 0 0\nKs 0 0 0\nNs 900\nNs 20\n")
        << QByteArray("n | 0 0 0 | 0 0 0 | 0 0 0 | 20\n"
                      "6: Ns stated again (first on line 5); the last one is read");
    QTest::newRow("one note a key: maps and transparency stated twice")
        << QByteArray("newmtl t\nKa 0 0 0\nKd 0 0 0\nKs 0 0 0\nNs 0\nmap_Kd a.png\n"
                      "map_Kd b.png\nd 0.5\nd 0.25\nbump n.png\nPr 0.5\nTf 1 1 1\n")
        << QByteArray("t | 0 0 0 | 0 0 0 | 0 0 0 | 0\n"
                      "6: map_Kd: a texture; the material holds colours only\n"
                      "8: d 0.5: transparency; the material stays opaque\n"
                      "10: bump: a texture; the material holds colours only\n"
                      "11: Pr (roughness) has no fixed-function counterpart; left out\n"
                      "12: Tf (transmission filter) has no fixed-function counterpart; left out");
    QTest::newRow("the notes of each material its own")
        << QByteArray("newmtl a\nKd 1 1 1\nNi 1.5\nnewmtl b\nKd 1 1 1\nNi 1.5\n")
        << QByteArray("a | 0 0 0 | 1 1 1 | 0 0 0 | 0\n"
                      "1: no Ka: ambient 0 0 0, as OBJ loaders take it\n"
                      "1: no Ks: specular 0 0 0, as OBJ loaders take it\n"
                      "1: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)\n"
                      "3: Ni (optical density) has no fixed-function counterpart; left out\n\n"
                      "b | 0 0 0 | 1 1 1 | 0 0 0 | 0\n"
                      "4: no Ka: ambient 0 0 0, as OBJ loaders take it\n"
                      "4: no Ks: specular 0 0 0, as OBJ loaders take it\n"
                      "4: no Ns: shininess takes OpenGL's default 0 (OBJ loaders differ)\n"
                      "6: Ni (optical density) has no fixed-function counterpart; left out");
}

// C as a program holds it: what sets the material is read, what runs around it is left out
// with a note, and what the reader cannot follow is refused with its line.
void TestMaterialReader::codeAsItStands_data()
{
    addColumns();
    // Ends in a line break, so it takes up one whole line wherever a row inserts it.
    const QByteArray red = "GLfloat red[] = { 0.8f, 0.1f, 0.1f, 1.0f };\n";
    const QByteArray redDiffuse = " | 0.2 0.2 0.2 | 0.8 0.1 0.1 | 0 0 0 | 0";
    const QByteArray diffuseOnly
        = "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
          "0: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
          "0: no GL_SHININESS call: shininess takes OpenGL's default 0";

    QTest::newRow("a pasted init()")
        << QByteArray("static int frames;\nvoid init(void)\n{\n"
                      "    GLfloat shiny[] = { 0.9f, 0.9f, 0.8f, 1.0f };\n"
                      "    GLfloat warm[] = { 0.6f, 0.3f, 0.1f, 1.0f };\n"
                      "    GLfloat lamp[] = { 2.0f, 4.0f, 1.0f, 0.0f };\n"
                      "    int i;\n"
                      "    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);\n"
                      "    glLightfv(GL_LIGHT0, GL_POSITION, lamp);\n"
                      "    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, warm);\n"
                      "    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, shiny);\n"
                      "    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 20);\n"
                      "    glEnable(GL_LIGHTING);\n    glEnable(GL_LIGHT0);\n"
                      "    frames = 0;\n    printf(\"ready; %d\\n\", frames);\n}\n")
        << QByteArray(" | 0.6 0.3 0.1 | 0.6 0.3 0.1 | 0.9 0.9 0.8 | 20\n"
                      "6: lamp, i (2 declarations): read by no glMaterial call; left out\n"
                      "8: glClearColor, glLightfv, glEnable, printf (5 calls): not material calls; "
                      "left out\n"
                      "15: assignment (1 statement): not a material statement; left out");
    QTest::newRow("declarations of other types and a block opening the text")
        << "{\n  GLuint list;\n  GLUquadric *q = gluNewQuadric();\n  " + red
            + "  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);\n}\n"
        << redDiffuse + "\n" + diffuseOnly
            + "\n2: GLuint, GLUquadric (2 declarations): not material declarations; left out";
    QTest::newRow("a display list being compiled refused")
        << "void build(void)\n{\n    " + red
            + "    glNewList(1, GL_COMPILE);\n    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);\n"
              "    glEndList();\n}\n"
        << QByteArray("refused: 5: glMaterialfv inside a display list being compiled (glNewList, "
                      "line 4): its effect depends on running it");
    // GL_COMPILE_AND_EXECUTE also runs each call as it is recorded, so the material is really set
    // and can be read.
    QTest::newRow("a display list compiled and run counts") << red
            + "glNewList(1, GL_COMPILE_AND_EXECUTE);\nglMaterialfv(GL_FRONT_AND_BACK, "
              "GL_DIFFUSE, red);\nglEndList();\n"
                                                            << redDiffuse + "\n" + diffuseOnly
            + "\n2: glNewList, glEndList (2 calls): not material calls; left out";
    // The message gives the line of the call, 5, and that of the loop which makes it
    // unpredictable, 3.
    QTest::newRow("a loop refused")
        << red
            + "int i;\nfor (i = 0; i < 4; i++) {\n    red[0] = i / 4.0f;\n"
              "    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);\n}\n"
        << QByteArray("refused: 5: glMaterialfv inside a loop (for, line 3): its effect depends on "
                      "running it");
    // A branch without braces holds just the next statement, and the reader has to see that the
    // call belongs to it.
    QTest::newRow("a branch refused")
        << red + "if (lit)\n    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);\n"
        << QByteArray("refused: 3: glMaterialfv inside a branch (if, line 2): its effect depends "
                      "on running it");
    QTest::newRow("a conditional block refused, #else alike")
        << QByteArray("#ifdef SHINY\nglMaterialf(GL_FRONT, GL_SHININESS, 100);\n#endif\n"
                      "#if 0\n#else\nglMaterialf(GL_FRONT, GL_SHININESS, 10);\n#endif\n")
        << QByteArray("refused: 2: glMaterialf inside a conditional block (#ifdef, line 1): the "
                      "reader does not evaluate the preprocessor");
    QTest::newRow("glEnable(GL_COLOR_MATERIAL) refused")
        << red + "glEnable(GL_COLOR_MATERIAL);\nglMaterialfv(GL_FRONT, GL_DIFFUSE, red);\n"
        << QByteArray("refused: 2: glEnable(GL_COLOR_MATERIAL): glColor sets the material from "
                      "here, which the reader does not follow");
    QTest::newRow("glPopAttrib refused")
        << red
            + "glPushAttrib(GL_LIGHTING_BIT);\nglMaterialfv(GL_FRONT, GL_DIFFUSE, red);\n"
              "glPopAttrib();\n"
        << QByteArray("refused: 4: glPopAttrib: it restores a material the reader does not follow");
    QTest::newRow("glCallList refused")
        << red + "glMaterialfv(GL_FRONT, GL_DIFFUSE, red);\nglCallList(list);\n"
        << QByteArray("refused: 3: glCallList: the list's calls are not in the text");
    QTest::newRow("an assignment to an array a call reads refused")
        << red + "glMaterialfv(GL_FRONT, GL_DIFFUSE, red);\nred[1] += 0.5f;\n"
        << QByteArray("refused: 3: an assignment to red, which a glMaterial call reads: the "
                      "reader does not follow it");
    QTest::newRow("faces that differ: the front's read, the back's noted")
        << QByteArray("GLfloat s[] = {1, 1, 1, 1}, c[] = {0.2f, 0.6f, 0.2f, 1};\n"
                      "glMaterialfv(GL_FRONT, GL_SPECULAR, s);\n"
                      "glMaterialf(GL_FRONT, GL_SHININESS, 40);\n"
                      "glMaterialfv(GL_BACK, GL_DIFFUSE, c);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 0.8 0.8 0.8 | 1 1 1 | 40\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "2: the back face's specular differs; the front's is read\n"
                      "3: the back face's shininess differs; the front's is read\n"
                      "4: GL_DIFFUSE set for the back face only; the front's, OpenGL's default, "
                      "is read");
    // C does not fill an array whose size comes from its three values, so glMaterialfv would read
    // past its end. A declared size, as in s[4]={1,1,1}, would have made the fourth value 0.
    QTest::newRow("a short array refused")
        << QByteArray("GLfloat mat_diffuse[] = {0.2f, 0.4f, 0.8f};\n"
                      "glMaterialfv(GL_FRONT, GL_DIFFUSE, mat_diffuse);\n")
        << QByteArray("refused: 2: diffuse: mat_diffuse holds 3 floats; glMaterialfv reads 4 for "
                      "GL_DIFFUSE");
    // OpenGL maps an integer c to (2c + 1) / (2^32 - 1): the largest gives 1, 1073741823 gives
    // 0.5, and 0 gives 1/4294967295 = 2.32831e-10 rather than 0. Shininess is not mapped, so 20
    // stays 20.
    QTest::newRow("glMaterialiv maps integers as OpenGL does, glMateriali's shininess as given")
        << QByteArray("GLint c[] = {2147483647, 1073741823, 0, 2147483647};\n"
                      "glMaterialiv(GL_FRONT_AND_BACK, GL_SPECULAR, c);\n"
                      "glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 20);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 0.8 0.8 0.8 | 1 0.5 2.32831e-10 | 20\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "0: no GL_DIFFUSE call: diffuse takes OpenGL's default 0.8 0.8 0.8");
    QTest::newRow("floats given to glMaterialiv refused")
        << red + "glMaterialiv(GL_FRONT, GL_DIFFUSE, red);\n"
        << QByteArray("refused: 2: diffuse: red holds floats; glMaterialiv reads ints");
    QTest::newRow("carriage returns alone end lines, and a // comment")
        << QByteArray("GLfloat a[]={1,0,0,1}; // red\rglMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a);"
                      "\rglMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,300);\r")
        << QByteArray("refused: 3: shininess: 300 is out of range 0..128");
    // A comment ahead of a function gives the name when it matches the function's, so
    // apply_Old_Gold becomes "Old Gold"; the comment before plain does not match and the
    // function's own name is used. display sets no material and yields none, and blink is refused
    // without touching its neighbours.
    QTest::newRow("a library of functions with one odd one")
        << "/* Old Gold */\nvoid apply_Old_Gold(void)\n{\n    " + red
            + "    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);\n}\n"
              "void blink(int on)\n{\n    "
            + red
            + "    if (on)\n        glMaterialfv(GL_FRONT, GL_DIFFUSE, red);\n}\n"
              "void display(void) { glClear(GL_COLOR_BUFFER_BIT); }\n"
              "/* a comment of another name */\nvoid plain(void)\n{\n    "
            + red + "    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);\n}\n"
        << QByteArray("Old Gold | 0.2 0.2 0.2 | 0.8 0.1 0.1 | 0 0 0 | 0\n"
                      "2: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "2: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "2: no GL_SHININESS call: shininess takes OpenGL's default 0\n\n"
                      "blink | refused: 11: glMaterialfv inside a branch (if, line 10): its "
                      "effect depends on running it\n\n"
                      "plain | 0.2 0.2 0.2 | 0.8 0.1 0.1 | 0 0 0 | 0\n"
                      "15: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "15: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "15: no GL_SHININESS call: shininess takes OpenGL's default 0");
    QTest::newRow("an array of arrays left out")
        << "GLfloat table[2][4] = { {1, 0, 0, 1}, {0, 1, 0, 1} };\n" + red
            + "glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);\n"
        << redDiffuse + "\n" + diffuseOnly
            + "\n1: table[][] (1 declaration): not a material declaration; left out";
    QTest::newRow("a parameter's value refused with its line")
        << QByteArray("void tint(GLfloat r)\n{\n    GLfloat c[] = { r, 0, 0, 1 };\n"
                      "    glMaterialfv(GL_FRONT, GL_DIFFUSE, c);\n}\n")
        << QByteArray("refused: 3: diffuse red: expected a number");
}

// A number beyond a float says so in every format; a name holds no NUL.
void TestMaterialReader::numbersAndNames_data()
{
    addColumns();
    // Closes the object that a row opens with its ambient, so the one unusual value in the row is
    // the cause of the refusal.
    const QByteArray rest = ", \"diffuse\": [0, 0, 0], \"specular\": [0, 0, 0], \"shininess\": 1}";
    QTest::newRow("mtl") << QByteArray("newmtl a\nKd 1e309 0 0\n")
                         << QByteArray("refused: 2: diffuse red: 1e309 is beyond a float's range");
    QTest::newRow("C") << QByteArray(
        "GLfloat a[]={1e309,0,0,1};\nglMaterialfv(GL_FRONT,GL_AMBIENT,a);")
                       << QByteArray("refused: 1: ambient red: 1e309 is beyond a float's range");
    // 1e39 fits a double but lies beyond the largest float, about 3.4e38. The message shows the
    // number as formatted from its parsed value, 1e+39, not as it was typed.
    QTest::newRow("JSON beyond a float") << "{\"ambient\": [1e39, 0, 0]"
            + rest << QByteArray("refused: 1: ambient red: 1e+39 is beyond a float's range");
    QTest::newRow("JSON beyond a double") << "{\"name\": \"1e999\",\n\"ambient\": [-1e999, 0, 0]"
            + rest << QByteArray("refused: 2: -1e999 is beyond a float's range");
    // A number too small for a double is turned down by the JSON parser itself, so the message
    // speaks of malformed JSON and names no property.
    QTest::newRow("JSON tiny is the parser's") << "{\"ambient\": [1e-999, 0, 0]"
            + rest << QByteArray("refused: 1: malformed JSON: illegal number");
    // The place counts characters, not bytes: g, r, ü and n are four, although ü takes two bytes
    // in UTF-8, so the NUL is the fifth.
    QTest::newRow("a NUL in a JSON name refused with its place")
        << "{\"name\": \"gr\u00fcn\\u0000b\", \"ambient\": [0, 0, 0]" + rest
        << QByteArray("refused: 1: name: a NUL (\\u0000) at character 5; a name cannot hold one");
}

QTEST_GUILESS_MAIN(TestMaterialReader)
#include "tst_materialreader.moc"
