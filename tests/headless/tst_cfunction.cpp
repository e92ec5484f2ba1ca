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
    const HeadlessResult json = runHeadless(
        { QStringLiteral("--export"), QStringLiteral("json"), QString::number(nIndex) });
    QJsonObject material = QJsonDocument::fromJson(json.out).object();
    material.insert(QStringLiteral("name"), strName);
    const QString strPath = dir.filePath(QStringLiteral("material.json"));
    if (!writeFile(strPath, QJsonDocument(material).toJson()))
        return {};
    const HeadlessResult result = runHeadless(
        { QStringLiteral("--export"), QStringLiteral("cfunc"), QStringLiteral("--from"), strPath });
    return result.nExitCode == 0 && result.err.isEmpty() ? result.out : QByteArray();
}

QString glColour(GLenum eFace, GLenum eProperty)
{
    GLfloat colour[4] = { -1.0f, -1.0f, -1.0f, -1.0f };
    glGetMaterialfv(eFace, eProperty, colour);
    return boxText(colour[0]) + ' ' + boxText(colour[1]) + ' ' + boxText(colour[2]) + ' '
        + boxText(colour[3]);
}

} // namespace

// --export cfunc as a programmer uses it: the functions of two materials, whose names differ
// only in case, pasted into one C file beside the program's own amb and shine, compiled as
// strict C89 and as C++, and called in a real GL context.
class TestCFunction : public QObject
{
    Q_OBJECT

private slots:
    void twoMaterialsInOneFile();
};

void TestCFunction::twoMaterialsInOneFile()
{
    QTemporaryDir dir;
    const QByteArray gold = cFunction(dir, 10, QStringLiteral("Gold"));
    const QByteArray copper = cFunction(dir, 9, QStringLiteral("gold"));
    QVERIFY(gold.startsWith("/* Gold */\nvoid apply_Gold(void)\n{\n"));
    QVERIFY(copper.startsWith("/* gold */\nvoid apply_gold(void)\n{\n"));
    const QString strSource = dir.filePath(QStringLiteral("materials.c"));
    QVERIFY(
        writeFile(strSource,
                  "#include <GL/gl.h>\n\nstatic GLfloat amb[] = { 0, 0, 0, 1 };\n"
                  "static GLfloat shine = 0;\n\n"
                      + gold + "\n" + copper
                      + "\nvoid apply_both(void)\n{\n    apply_Gold();\n    apply_gold();\n"
                        "    glMaterialfv(GL_FRONT, GL_EMISSION, amb);\n    (void)shine;\n}\n"));

    const QString strCc = QStandardPaths::findExecutable(QStringLiteral("cc"));
    const QString strCxx = QStandardPaths::findExecutable(QStringLiteral("c++"));
    QVERIFY2(!strCc.isEmpty() && !strCxx.isEmpty(), "cc and c++ are needed");
    QByteArray output;
    const QString strLibrary = dir.filePath(QStringLiteral("libmaterials.so"));
    QVERIFY2(runTool(strCc,
                     { "-std=c89", "-pedantic", "-Werror", "-Wall", "-Wextra", "-fPIC", "-shared",
                       "-o", strLibrary, strSource },
                     &output)
                 == 0,
             output.constData());
    QVERIFY2(runTool(strCxx,
                     { "-std=c++17", "-pedantic", "-Werror", "-Wall", "-Wextra", "-fsyntax-only",
                       "-x", "c++", strSource },
                     &output)
                 == 0,
             output.constData());

    COffscreenGL gl;
    CString strError;
    QVERIFY2(gl.Create(8, 8, strError), static_cast<const char *>(strError));
    void *pLibrary = ::dlopen(QFile::encodeName(strLibrary).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(pLibrary, ::dlerror());
    for (const auto &[pszFunction, nIndex] :
         { std::pair{ "apply_Gold", 10 }, std::pair{ "apply_gold", 9 } }) {
        using Apply = void (*)();
        const auto pApply = reinterpret_cast<Apply>(::dlsym(pLibrary, pszFunction));
        QVERIFY2(pApply, pszFunction);
        pApply();
        const Material values = GetPresetMaterial(nIndex);
        for (const GLenum eFace : { GLenum(GL_FRONT), GLenum(GL_BACK) }) {
            QCOMPARE(glColour(eFace, GL_AMBIENT), boxTexts(values.ambient) + " 1");
            QCOMPARE(glColour(eFace, GL_DIFFUSE), boxTexts(values.diffuse) + " 1");
            QCOMPARE(glColour(eFace, GL_SPECULAR), boxTexts(values.specular) + " 1");
            GLfloat fShininess = -1.0f;
            glGetMaterialfv(eFace, GL_SHININESS, &fShininess);
            QCOMPARE(boxText(fShininess), boxText(values.shininess));
        }
    }
    QCOMPARE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ::dlclose(pLibrary);
}

QTEST_GUILESS_MAIN(TestCFunction)
#include "tst_cfunction.moc"
