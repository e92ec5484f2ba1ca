#include "codegen/MaterialReader.h"
#include "platform/core/NumberText.h"
#include "tests/support/Expected.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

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

// The library described material by material, blank lines between, or "refused: " and the error.
QByteArray readResult(const QByteArray &input, QByteArrayList *pValueFaults = nullptr)
{
    MaterialLibrary library;
    ReadError error;
    if (!ReadMaterialText(input.constData(), static_cast<std::size_t>(input.size()), library,
                          error))
        return "refused: " + QByteArray::fromStdString(FormatReadError(error));
    QByteArrayList materials;
    for (const ReadMaterial &material : library.materials) {
        materials.append(described(material));
        // Every value is the one its box shows: read back from its text, it is the same float.
        const float values[] = { material.ambient[0],  material.ambient[1],  material.ambient[2],
                                 material.diffuse[0],  material.diffuse[1],  material.diffuse[2],
                                 material.specular[0], material.specular[1], material.specular[2],
                                 material.shininess };
        for (const float &fValue : values) {
            if (!pValueFaults)
                break;
            float fShown = 0.0f;
            AfxTextToFloat(AfxFloatToText(fValue), fShown);
            if (std::memcmp(&fShown, &fValue, sizeof(float)) != 0)
                pValueFaults->append(exactFloat(fValue));
        }
    }
    return materials.join("\n\n");
}

const QByteArray kEmerald
    = "| 0.0215 0.1745 0.0215 | 0.07568 0.61424 0.07568 | 0.633 0.727811 0.633 | 76.8";
const QByteArray kDefaults = "| 0.2 0.2 0.2 | 0.8 0.8 0.8 | 0 0 0 | 0";

void addColumns()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
}

void checkRead()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QByteArrayList valueFaults;
    QCOMPARE(readResult(input, &valueFaults), expected);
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
};

void TestMaterialReader::libraries_data()
{
    addColumns();
    const QByteArray emerald
        = "Ka 0.0215 0.1745 0.0215\nKd 0.07568 0.61424 0.07568\nKs 0.633 0.727811 0.633\n";

    QTest::newRow("three materials in order, names as written")
        << "# from an exporter\nnewmtl Skin\n" + emerald + "Ns 76.8\n\nnewmtl Material.001\n"
            + emerald + "Ns 76.8\nnewmtl  Blue Steel \t\n" + emerald + "Ns 76.8\n"
        << "Skin " + kEmerald + "\n\nMaterial.001 " + kEmerald + "\n\nBlue Steel " + kEmerald;
    QTest::newRow("names keep case, UTF-8 and a '#'")
        << QByteArray("newmtl gold\nKd 1 1 0\nnewmtl Gold\nKd 1 1 0\nnewmtl Grün #2\nKd 1 1 0\n")
        << QByteArray("gold | 0.2 0.2 0.2 | 1 1 0 | 0 0 0 | 0\n1: no Ka: ambient takes OpenGL's "
                      "default 0.2 0.2 0.2\n"
                      "1: no Ks: specular takes OpenGL's default 0 0 0\n1: no Ns: shininess takes "
                      "OpenGL's default 0\n\n"
                      "Gold | 0.2 0.2 0.2 | 1 1 0 | 0 0 0 | 0\n3: no Ka: ambient takes OpenGL's "
                      "default 0.2 0.2 0.2\n"
                      "3: no Ks: specular takes OpenGL's default 0 0 0\n3: no Ns: shininess takes "
                      "OpenGL's default 0\n\n"
                      "Grün #2 | 0.2 0.2 0.2 | 1 1 0 | 0 0 0 | 0\n5: no Ka: ambient takes OpenGL's "
                      "default 0.2 0.2 0.2\n"
                      "5: no Ks: specular takes OpenGL's default 0 0 0\n5: no Ns: shininess takes "
                      "OpenGL's default 0");
    QTest::newRow("newmtl without a name takes the default name")
        << "newmtl\n" + emerald + "Ns 76.8\nnewmtl   \n" + emerald + "Ns 76.8\n"
        << " " + kEmerald + "\n\n " + kEmerald;
    QTest::newRow("every property left out takes OpenGL's default")
        << QByteArray("newmtl empty\nillum 2\n")
        << "empty " + kDefaults
            + "\n1: no Ka: ambient takes OpenGL's default 0.2 0.2 0.2\n"
              "1: no Kd: diffuse takes OpenGL's default 0.8 0.8 0.8\n"
              "1: no Ks: specular takes OpenGL's default 0 0 0\n1: no Ns: shininess takes OpenGL's "
              "default 0";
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
    QTest::newRow("Ns above 1000 refused with its line") << "newmtl a\n" + emerald
            + "Ns 1000.5\n" << QByteArray("refused: 5: shininess: 1000.5 is out of range 0..1000");
    QTest::newRow("negative Ns refused") << "newmtl a\n" + emerald
            + "Ns -1\n" << QByteArray("refused: 5: shininess: -1 is out of range 0..1000");
    QTest::newRow("colour above 1 in the second material refused with its line")
        << "newmtl a\n" + emerald + "newmtl b\nKd 0.5 1.5 0.5\n"
        << QByteArray("refused: 6: diffuse green: 1.5 is out of range 0..1");
    QTest::newRow("CRLF line ends and tabs") << QByteArray(
        "newmtl\tShiny One\r\n\tKa\t0.0215 0.1745\t0.0215\r\nKd 0.07568 0.61424 0.07568\r\n"
        "Ks 0.633 0.727811 0.633\r\nNs\t76.8\r\n")
                                             << "Shiny One " + kEmerald;
    QTest::newRow("carriage returns alone end lines")
        << QByteArray("newmtl old\rKa 0.0215 0.1745 0.0215\rKd 0.07568 0.61424 0.07568\rKs 0.633 "
                      "0.727811 0.633\r"
                      "Ns 76.8\rnewmtl next\rKs 2 2 2\r")
        << QByteArray("refused: 7: specular red: 2 is out of range 0..1");
    QTest::newRow("maps, dissolve, emission and unknown keys noted; illum and opaque d not")
        << "newmtl m\n" + emerald
            + "Ns 76.8\nillum 2\nd 1\nKe 0 0 0\nmap_Kd skin.png\nmap_Bump -bm 2 n.png\n"
              "d 0.5\nTr 0.25\nKe 1 0 0\nNi 1.45\nPBR_x 3\n"
        << "m " + kEmerald
            + "\n9: map_Kd\n10: map_Bump\n11: alpha d\n12: alpha Tr\n13: Ke\n14: Ni\n15: PBR_x";
    QTest::newRow("a gray of one value; a second Ka noted, the first kept")
        << QByteArray("newmtl g\nKa 0.5\nKa 1 1 1\nKd 0.25\nKs 0\nNs 10\n")
        << QByteArray("g | 0.5 0.5 0.5 | 0.25 0.25 0.25 | 0 0 0 | 10\n3: a second Ka");
    QTest::newRow("seven digits held to the box's six")
        << QByteArray(
               "newmtl p\nKa 0.1234567 0.9999996 0.00012345678\nKd 0 0 0\nKs 0 0 0\nNs 12.345678\n")
        << QByteArray("p | 0.123457 1 0.000123457 | 0 0 0 | 0 0 0 | 12.3457");
    QTest::newRow("statements before any newmtl make an unnamed material")
        << QByteArray("Kd 1 0 0\nnewmtl second\nKd 0 1 0\n")
        << QByteArray(" | 0.2 0.2 0.2 | 1 0 0 | 0 0 0 | 0\n1: no Ka: ambient takes OpenGL's "
                      "default 0.2 0.2 0.2\n"
                      "1: no Ks: specular takes OpenGL's default 0 0 0\n1: no Ns: shininess takes "
                      "OpenGL's default 0\n\n"
                      "second | 0.2 0.2 0.2 | 0 1 0 | 0 0 0 | 0\n2: no Ka: ambient takes OpenGL's "
                      "default 0.2 0.2 0.2\n"
                      "2: no Ks: specular takes OpenGL's default 0 0 0\n2: no Ns: shininess takes "
                      "OpenGL's default 0");
    QTest::newRow("spectral colour refused")
        << QByteArray("newmtl s\nKd spectral ident.rfl\n")
        << QByteArray("refused: 2: diffuse: Kd takes red, green and blue, not 2 values");
    QTest::newRow("comment lines only") << QByteArray("# nothing here\n#\n")
                                        << QByteArray("refused: 1: no material (only comments)");
}

void TestMaterialReader::codeTexts_data()
{
    addColumns();
    const QByteArray calls = "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, a);\n"
                             "glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, d);\n"
                             "glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s);\n";
    const QByteArray noShininess = "\n0: no GL_SHININESS call: shininess takes OpenGL's default 0";

    QTest::newRow("the code box's nine lines") << QByteArray(kEmeraldCode) << " " + kEmerald;
    QTest::newRow("#include first, arrays declared together")
        << "#include <GL/gl.h>\n#define SHINY \\\n  1\nGLfloat a[]={0.0215f,0.1745f,0.0215f,1}, "
           "d[]={0.07568f,0.61424f,0.07568f,1},\n  s[4]={0.633f,0.727811f,0.633f,1.0f}, sh=76.8f;\n"
            + calls + "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, sh);\n"
        << " " + kEmerald;
    QTest::newRow("static const inside a function body, &name for the shininess")
        << "/* set up */\nvoid setMaterial(void)\n{\n    static const GLfloat a[] = {0.0215f, "
           "0.1745f, 0.0215f, 1.0f};\n"
           "    static const GLfloat d[] = {0.07568f, 0.61424f, 0.07568f, 1.0f};\n"
           "    float const s[] = {0.633f, 0.727811f, 0.633f, 1.0f};\n    GLfloat sh = 76.8f;\n"
            + calls + "    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &sh);\n}\n"
        << " " + kEmerald;
    QTest::newRow("C's arithmetic: integer division, casts, float and double")
        << QByteArray(
               "GLfloat a[]={200/255, 200/255.0f, (GLfloat)200/255, 1}, d[]={(0.25+0.25)*2-1, "
               "-(-0.5), 3/2/2.0},\n"
               "s[]={1/3.0, 010/16.0, 1e-1f*5};\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n"
               "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,d);glMaterialfv(GL_FRONT_AND_BACK,GL_"
               "SPECULAR,s);\n"
               "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.4f * 128.0f);\n")
        << QByteArray(" | 0 0.784314 0.784314 | 0 0.5 0.5 | 0.333333 0.5 0.5 | 51.2");
    QTest::newRow("shininess in a one-element array")
        << QByteArray(
               "GLfloat sh[1] = { 50.0 };\nglMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, sh);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 0.8 0.8 0.8 | 0 0 0 | 50\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "0: no GL_DIFFUSE call: diffuse takes OpenGL's default 0.8 0.8 0.8\n"
                      "0: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0");
    QTest::newRow("of two calls for a property the last wins")
        << QByteArray("GLfloat a[]={1,0,0,1}, b[]={0,1,0,1}, s[]={0,0,1};\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT_AND_DIFFUSE,a);\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,b);\nglMaterialfv(GL_FRONT_AND_"
                      "BACK,GL_SPECULAR,s);\n"
                      "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,10);glMaterialf(GL_FRONT_AND_"
                      "BACK,GL_SHININESS,20);\n")
        << QByteArray(" | 1 0 0 | 0 1 0 | 0 0 1 | 20");
    QTest::newRow("GL_FRONT and GL_BACK alone noted; both with the same values not")
        << QByteArray("GLfloat a[]={1,0,0,1};\nglMaterialfv(GL_FRONT,GL_AMBIENT,a);\n"
                      "glMaterialfv(GL_BACK,GL_DIFFUSE,a);\n"
                      "glMaterialfv(GL_FRONT,GL_SPECULAR,a); glMaterialfv(GL_BACK,GL_SPECULAR,a);\n"
                      "glMaterialf(GL_FRONT,GL_SHININESS,5);\n")
        << QByteArray(" | 1 0 0 | 1 0 0 | 1 0 0 | 5\n"
                      "2: GL_AMBIENT set for GL_FRONT only; the exports write GL_FRONT_AND_BACK\n"
                      "3: GL_DIFFUSE set for GL_BACK only; the exports write GL_FRONT_AND_BACK\n"
                      "5: GL_SHININESS set for GL_FRONT only; the exports write GL_FRONT_AND_BACK");
    QTest::newRow("front and back that differ refused with the line")
        << QByteArray("GLfloat a[]={1,0,0,1}, "
                      "b[]={0,1,0,1};\nglMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a);\n"
                      "glMaterialfv(GL_BACK,GL_DIFFUSE,b);\n")
        << QByteArray(
               "refused: 3: diffuse: front and back set to different values (lines 2 and 3); "
               "the form holds one material");
    QTest::newRow("two functions each with its own arrays")
        << QByteArray("void gold(void) { GLfloat a[]={1,0.8,0,1}; "
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a); }\n"
                      "static void red(void) {\n  GLfloat a[]={1,0,0,1};\n"
                      "  glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,a);\n}\n"
                      "void other(int n);\n")
        << QByteArray(" | 0.2 0.2 0.2 | 1 0 0 | 0 0 0 | 0\n"
                      "0: no GL_AMBIENT call: ambient takes OpenGL's default 0.2 0.2 0.2\n"
                      "0: no GL_SPECULAR call: specular takes OpenGL's default 0 0 0\n"
                      "0: no GL_SHININESS call: shininess takes OpenGL's default 0");
    QTest::newRow("alpha, emission and an unused array noted")
        << QByteArray(
               "GLfloat a[]={0,0,0,0.5}, d[3]={1,1,1}, s[4]={1,1,1}, e[]={1,1,1,1}, spare=2;\n"
               + calls + "glMaterialfv(GL_FRONT_AND_BACK,GL_EMISSION,e);\n")
        << QByteArray(" | 0 0 0 | 1 1 1 | 1 1 1 | 0") + noShininess
            + "\n1: ambient alpha 0.5\n1: specular alpha 0\n1: spare\n5: GL_EMISSION";
    QTest::newRow("seven digits held to the box's six")
        << QByteArray("GLfloat a[]={0.1234567f,0.9999996f,1.0f/3.0f}, d[]={0,0,0}, s[]={0,0,0};\n"
                      + calls + "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,100.0f/3);\n")
        << QByteArray(" | 0.123457 1 0.333333 | 0 0 0 | 0 0 0 | 33.3333");
    QTest::newRow("division by zero refused with its line")
        << QByteArray("GLfloat a[]={1,\n  1/0,\n 1};\nglMaterialfv(GL_FRONT,GL_AMBIENT,a);\n")
        << QByteArray("refused: 2: ambient green: division by zero");
    QTest::newRow("floating division by zero refused")
        << QByteArray("glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f / (0.5f - 0.5f));\n")
        << QByteArray("refused: 1: shininess: division by zero");
    QTest::newRow("colour from an expression above 1 refused")
        << QByteArray(
               "GLfloat a[]={1,300/255.0,0};\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n")
        << QByteArray("refused: 1: ambient green: 1.17647 is out of range 0..1");
    QTest::newRow("shininess above 128 refused")
        << QByteArray("glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.5f * 300);\n")
        << QByteArray("refused: 1: shininess: 150 is out of range 0..128");
    QTest::newRow("a name inside a value refused where it is used")
        << QByteArray("GLfloat k=0.5;\nGLfloat "
                      "a[]={k,k,k};\nglMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,a);\n")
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
    QTest::newRow("other statements of a program refused in place")
        << QByteArray("void f(void) {\n  glEnable(GL_LIGHTING);\n}\n")
        << QByteArray("refused: 2: 'glEnable' is no part of a material's code");
    QTest::newRow("declarations without a call are no material")
        << QByteArray("GLfloat amb[]={1,1,1,1};\n")
        << QByteArray("refused: 1: no material (no glMaterialfv or glMaterialf call)");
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
        << QByteArray(
               "Material.001 Grün | 0.123457 0 0 | 0 0 0 | 0 0 0 | 1\n2: specular alpha 0.5");
    QTest::newRow("a property left out refused")
        << QByteArray("{\"ambient\": [0, 0, 0], \"diffuse\": [0, 0, 0], \"specular\": [0, 0, 0]}")
        << QByteArray("refused: 1: shininess: missing");
}

// A material without a name of its own is named after its file: every one of a library.
void TestMaterialReader::fileNamesUnnamedMaterials()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("my.lib.mtl"));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("newmtl\nKd 1 1 1\nnewmtl Named\nnewmtl\n");
    file.close();

    MaterialLibrary library;
    std::string strError;
    QVERIFY(ReadMaterialFile(strPath.toUtf8().constData(), library, strError));
    QCOMPARE(library.materials.size(), std::size_t(3));
    QCOMPARE(library.materials[0].strName, std::string("my.lib"));
    QCOMPARE(library.materials[1].strName, std::string("Named"));
    QCOMPARE(library.materials[2].strName, std::string("my.lib"));
    QCOMPARE(FormatReadNote("my.lib.mtl", library.materials[0].notes.front()),
             std::string("my.lib.mtl:1: no Ka: ambient takes OpenGL's default 0.2 0.2 0.2"));
    QCOMPARE(FormatReadNote("-", { 0, "whole" }), std::string("-: whole"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("newmtl a\nKs 0 2 0\n");
    file.close();
    QVERIFY(!ReadMaterialFile(strPath.toUtf8().constData(), library, strError));
    QCOMPARE(strError, strPath.toStdString() + ":2: specular green: 2 is out of range 0..1");
    QVERIFY(library.materials.empty());
}

QTEST_GUILESS_MAIN(TestMaterialReader)
#include "tst_materialreader.moc"
