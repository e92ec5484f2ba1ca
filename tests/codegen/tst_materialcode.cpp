/*
 * Checks the text that MakeMaterialCode builds from ten box texts and four variable names,
 * comparing it byte for byte with the expected fragment. codeOf is the path that the tests share:
 * it puts a flat list of ten texts into a MaterialCodeInput and returns the generated code. The
 * tests cover the preset text, the order of the components, the spelling of float constants and
 * the length limit of the declaration lines.
 */
#include "codegen/MaterialCode.h"
#include "form/VeltoView.h"
#include "platform/core/NumberText.h"
#include "tests/support/Expected.h"

#include <QByteArray>
#include <QTest>

namespace {

// The calls do not depend on the values, so the tests share them. The last line has no line end,
// because the fragment ends at its semicolon.
const char kCalls[] = "glMaterialfv(GL_FRONT_AND_BACK,GL_AMBIENT,amb);\r\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_DIFFUSE,diff);\r\n"
                      "glMaterialfv(GL_FRONT_AND_BACK,GL_SPECULAR,spec);\r\n"
                      "glMaterialf(GL_FRONT_AND_BACK,GL_SHININESS,shine);";

// Box texts in the order ambient, diffuse, specular red, green, blue, then shininess.
MaterialCodeInput inputFromTexts(const QList<QByteArray> &texts)
{
    MaterialCodeInput input;
    // The list must hold ten texts, because at() does not allow an index past the end. Index 3 + i
    // picks diffuse: entry 4, for example, is diffuse green.
    for (int i = 0; i < 3; ++i) {
        input.strAmbient[i] = texts.at(i).constData();
        input.strDiffuse[i] = texts.at(3 + i).constData();
        input.strSpecular[i] = texts.at(6 + i).constData();
    }
    input.strShininess = texts.at(9).constData();
    input.strAmbName = "amb";
    input.strDiffName = "diff";
    input.strSpecName = "spec";
    input.strShineName = "shine";
    return input;
}

QByteArray codeOf(const QList<QByteArray> &texts)
{
    return QByteArray(MakeMaterialCode(inputFromTexts(texts)));
}

} // namespace

class TestMaterialCode : public QObject
{
    Q_OBJECT

private slots:
    void emerald();
    void componentsInOrder();
    void constants_data();
    void constants();
    void overlongTextsStayInTheirLines();
};

void TestMaterialCode::emerald()
{
    const QByteArray code = codeOf({ "0.0215", "0.1745", "0.0215", "0.07568", "0.61424", "0.07568",
                                     "0.633", "0.727811", "0.633", "76.8" });

    QCOMPARE(code, QByteArray(kEmeraldCode));
    QCOMPARE(code.size(), 395);
    QCOMPARE(code.count("\r\n"), 8);
    // As many bare '\n' as "\r\n" pairs means that no line feed stands without its carriage
    // return. Eight line ends make nine lines.
    QCOMPARE(code.count('\n'), 8);
    QVERIFY(code.endsWith("shine);"));

    // The start-up material, shown in the boxes as the form shows it, gives the same text.
    CVeltoView view;
    // Preset 0 has to be EMERALD for the comparison below to hold.
    view.ApplyPreset(0);
    const QList<float> values
        = { view.m_fAmbR,  view.m_fAmbG,  view.m_fAmbB,  view.m_fDiffR, view.m_fDiffG,
            view.m_fDiffB, view.m_fSpecR, view.m_fSpecG, view.m_fSpecB, view.m_fShine };
    QList<QByteArray> shown;
    for (float fValue : values)
        shown.append(QByteArray(AfxFloatToText(fValue)));
    QCOMPARE(codeOf(shown), QByteArray(kEmeraldCode));
}

void TestMaterialCode::componentsInOrder()
{
    // Apart from the two leading zeros the values differ, so a swapped component or property shows
    // up in the text.
    const QByteArray code
        = codeOf({ "0", "0", "1", "0.1", "0.2", "0.3", "0.4", "0.5", "0.99", "32" });

    QCOMPARE(code,
             QByteArray("/* comment the material*/\r\n"
                        "GLfloat amb[]={0.0f,0.0f,1.0f,1.0f};\r\n"
                        "GLfloat diff[]={0.1f,0.2f,0.3f,1.0f};\r\n"
                        "GLfloat spec[]={0.4f,0.5f,0.99f,1.0f};\r\n"
                        "GLfloat shine=32.0f;\r\n")
                 + kCalls);
}

void TestMaterialCode::constants_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("constant");

    // C has no constant such as 0f: a suffix needs a point or an exponent before it. A text with
    // neither gets ".0" and then "f", so "0" becomes "0.0f".
    QTest::newRow("zero") << QByteArray("0") << QByteArray("0.0f");
    QTest::newRow("one") << QByteArray("1") << QByteArray("1.0f");
    QTest::newRow("out of range colour") << QByteArray("2") << QByteArray("2.0f");
    QTest::newRow("negative zero") << QByteArray("-0") << QByteArray("-0.0f");
    QTest::newRow("negative whole number") << QByteArray("-1") << QByteArray("-1.0f");
    QTest::newRow("plastic shininess") << QByteArray("32") << QByteArray("32.0f");
    QTest::newRow("slider shininess") << QByteArray("77") << QByteArray("77.0f");
    QTest::newRow("shininess range end") << QByteArray("128") << QByteArray("128.0f");
    QTest::newRow("fraction") << QByteArray("0.5") << QByteArray("0.5f");
    QTest::newRow("negative fraction") << QByteArray("-0.5") << QByteArray("-0.5f");
    QTest::newRow("already has a point") << QByteArray("1.0") << QByteArray("1.0f");
    QTest::newRow("shininess with a fraction") << QByteArray("76.8") << QByteArray("76.8f");
    // An exponent already makes the text a floating constant, so "f" alone is added: "1e-05"
    // becomes "1e-05f", not "1e-05.0f".
    QTest::newRow("small exponent") << QByteArray("1e-05") << QByteArray("1e-05f");
    QTest::newRow("large exponent") << QByteArray("3.40282e+38") << QByteArray("3.40282e+38f");
    QTest::newRow("whole number with exponent") << QByteArray("1e+06") << QByteArray("1e+06f");
}

void TestMaterialCode::constants()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, constant);

    // One text fills all ten boxes, so a row checks its constant in the colours and in the
    // shininess at once; alpha stays the fixed 1.0f.
    const QByteArray code = codeOf(QList<QByteArray>(10, text));

    const QByteArray colours = constant + ',' + constant + ',' + constant + ",1.0f};\r\n";
    QCOMPARE(code,
             "/* comment the material*/\r\nGLfloat amb[]={" + colours + "GLfloat diff[]={" + colours
                 + "GLfloat spec[]={" + colours + "GLfloat shine=" + constant + ";\r\n" + kCalls);
}

void TestMaterialCode::overlongTextsStayInTheirLines()
{
    // No text that the exchange writes comes near this; each declaration line must still keep
    // to its buffer of 100 characters.
    const QByteArray code = codeOf(QList<QByteArray>(10, QByteArray(300, '7')));

    QVERIFY(code.startsWith("/* comment the material*/\r\nGLfloat amb[]={777"));
    QVERIFY(code.endsWith(kCalls));
    // Taking the fixed first line and the calls off the total leaves the four declaration lines
    // with their line ends, at most 4 * 100 = 400 characters together. Unlimited, the ten texts
    // alone would make 3000.
    const qsizetype nDeclarations = code.size()
        - qsizetype(qstrlen("/* comment the material*/\r\n")) - qsizetype(qstrlen(kCalls));
    QVERIFY2(nDeclarations <= 4 * 100, QByteArray::number(nDeclarations));
}

QTEST_APPLESS_MAIN(TestMaterialCode)
#include "tst_materialcode.moc"
