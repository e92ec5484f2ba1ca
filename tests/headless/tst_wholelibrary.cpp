#include "tests/support/AwkwardLibrary.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString kFrom = QStringLiteral("--from");
const QString kList = QStringLiteral("--list");

QByteArray mtlMaterial(const QByteArray &name, const QByteArray &diffuse)
{
    return "newmtl " + name + "\nKa 0 0 0\nKd " + diffuse + "\nKs 0 0 0\nNs 1\n";
}

} // namespace

// A library as a whole through the command line: its names listed, every material exported
// at once, and an OBJ's own libraries read as the model has them.
class TestWholeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsNamesAsWritten_data();
    void listsNamesAsWritten();
    void objLibraries_data();
    void objLibraries();
    void objOnStandardInput();
    void objLargerThanAnyMaterialText();

private:
    QTemporaryDir m_dir;
};

void TestWholeLibrary::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("model/materials")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("model/materials/wood.mtl")),
                      mtlMaterial("Oak", "0.6 0.4 0.2") + mtlMaterial("Pine", "0.8 0.7 0.5")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("model/metal.mtl")),
                      mtlMaterial("Steel", "0.5 0.5 0.55")));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("model/two words.mtl")),
                      mtlMaterial("Brass", "0.8 0.6 0.1")));
}

void TestWholeLibrary::listsNamesAsWritten_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("a JSON library, the awkward names as written")
        << awkwardLibraryJson() << "awkward.json"
        << QByteArray("Material.001\nMaterial_001\na/*b*/c\nends in\\\n\xe6\x9c\xa8\xe6\x9d\x90\n"
                      "\xe9\x87\x91\xe5\xb1\x9e\nsay \"hi\" ?\?= now\n");
    QTest::newRow("a line end and an escape in a name, shown escaped")
        << QByteArray("[{\"name\": \"two\\nlines\\u001b[2J\", \"ambient\": [0, 0, 0], "
                      "\"diffuse\": [1, 1, 1], \"specular\": [0, 0, 0], \"shininess\": 0}]")
        << "escapes.json" << QByteArray("two\\x0alines\\x1b[2J\n");
    QTest::newRow("a Wavefront library in file order, a repeated name twice")
        << mtlMaterial("b", "1 1 1") + mtlMaterial("a", "1 1 1") + mtlMaterial("b", "0 0 0")
        << "order.mtl" << QByteArray("b\na\nb\n");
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

    const QByteArray geometry = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Oak\nf 1 2 3\n";
    QTest::newRow("two mtllib lines, in their order")
        << "# a model\nmtllib materials/wood.mtl\n" + geometry + "mtllib metal.mtl\n"
        << QByteArray("Oak\nPine\nSteel\n") << QByteArray() << 0;
    QTest::newRow("two libraries on one line, one named again")
        << "mtllib metal.mtl materials/wood.mtl\r\n" + geometry + "  mtllib\tmetal.mtl\r\n"
        << QByteArray("Steel\nOak\nPine\n") << QByteArray() << 0;
    QTest::newRow("a library's name with a blank")
        << "mtllib two words.mtl\n" + geometry << QByteArray("Brass\n") << QByteArray() << 0;
    QTest::newRow("a missing library, one note, the others read")
        << "mtllib gone.mtl\nmtllib metal.mtl\n" + geometry << QByteArray("Steel\n")
        << QByteArray("velto: %OBJ%:1: library 'gone.mtl' left out: cannot read it: No such file "
                      "or directory\n")
        << 0;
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

    const QString strObj = m_dir.filePath(QStringLiteral("model/Model.OBJ"));
    QVERIFY(writeFile(strObj, obj));
    const HeadlessResult result = runHeadless({ kList, kFrom, strObj });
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
    const QByteArray folder = QFile::encodeName(m_dir.path());
    child.setup = [folder] {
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
    obj += QByteArray(70000, 'x') + "\nmtllib metal.mtl";
    const QString strObj = m_dir.filePath(QStringLiteral("model/large.obj"));
    QVERIFY(writeFile(strObj, obj));
    const HeadlessResult result = runHeadless({ kList, kFrom, strObj });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, QByteArray("Oak\nPine\nSteel\n"));

    HeadlessStdin input;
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

QTEST_GUILESS_MAIN(TestWholeLibrary)
#include "tst_wholelibrary.moc"
