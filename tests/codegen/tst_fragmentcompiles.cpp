/*
 * Proves that generated material code is valid C by giving it to the system's C compiler. Each
 * preset's fragment, and one fragment for each extreme float value, is wrapped in a function and
 * written to a source file of its own in a temporary directory. addUnit also collects the paths,
 * so the units must all be written before the single compiler run starts.
 */
#include "codegen/MaterialCode.h"
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cfloat>
#include <cmath>

class TestFragmentCompiles : public QObject
{
    Q_OBJECT

private slots:
    void everyFragmentCompiles();
};

void TestFragmentCompiles::everyFragmentCompiles()
{
    const QString strCompiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    // A missing compiler fails the test instead of skipping it, so a machine without cc cannot
    // pass unnoticed.
    if (strCompiler.isEmpty())
        QFAIL("no C compiler (cc) installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList sources;
    auto addUnit = [&](const QString &strName, const CString &strFragment) {
        const QString strPath = dir.filePath(strName + QStringLiteral(".c"));
        QFile file(strPath);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The fragment contains calls, which C allows only inside a function. The header declares
        // GLfloat and the GL names, so the OpenGL headers must be installed too.
        const QByteArray unit = QByteArray("#include <GL/gl.h>\nvoid apply(void) {\n")
            + static_cast<const char *>(strFragment) + "\n}\n";
        sources.append(strPath);
        // The file is closed, and its buffer flushed, when it goes out of scope on return; the
        // compiler later finds the unit complete.
        return file.write(unit) == unit.size();
    };

    for (int i = 0; i < kMaterialCount; ++i) {
        const QString strName = QString::fromLatin1(static_cast<const char *>(g_materialNames[i]));
        QVERIFY(addUnit(strName.toLower(), MakeMaterialCode(MakeCodeInput(GetPresetMaterial(i)))));
    }

    // Values that a box can show after an out-of-range or extreme entry, in every box at once.
    const struct
    {
        const char *pszName;
        float fValue;
    } edges[] = {
        { "zero", 0.0f },
        { "one", 1.0f },
        { "two", 2.0f },
        { "negative_zero", -0.0f },
        { "negative_one", -1.0f },
        { "shininess_end", 128.0f },
        { "small_exponent", 1e-05f },
        { "large_exponent", 1e30f },
        { "largest_float", FLT_MAX },
        { "smallest_normal", FLT_MIN },
        { "denormal", 1e-40f },
        { "smallest_denormal", std::nextafter(0.0f, 1.0f) },
    };
    for (const auto &edge : edges) {
        Material material;
        for (int i = 0; i < 3; ++i)
            material.ambient[i] = material.diffuse[i] = material.specular[i] = edge.fValue;
        material.shininess = edge.fValue;
        QVERIFY(addUnit(QStringLiteral("edge_") + QLatin1String(edge.pszName),
                        MakeMaterialCode(MakeCodeInput(material))));
    }

    // One compiler run for all units keeps the test quick.
    QProcess compiler;
    // With -c the object files land in the working directory, so they vanish with the temporary
    // one.
    compiler.setWorkingDirectory(dir.path());
    // Compilers report on standard error; merging the channels lets readAll show those messages
    // when the check below fails.
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    // -Werror turns a mere warning, such as one about a constant out of range, into a failed run.
    const QStringList arguments
        = { QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
            QStringLiteral("-pedantic"), QStringLiteral("-c") };
    compiler.start(strCompiler, arguments + sources);
    QVERIFY(compiler.waitForFinished(120000));
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             compiler.readAll().constData());
}

QTEST_GUILESS_MAIN(TestFragmentCompiles)
#include "tst_fragmentcompiles.moc"
