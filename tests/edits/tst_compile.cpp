#include "tests/edits/EditInput.h"
#include "tests/support/FormFixture.h"
#include "tests/support/MessageBoxCloser.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text to enter into each value box, by control id.
using BoxTexts = QMap<int, QString>;

// Later boxes first: a box is read only when every box before it in the exchange holds a
// number in range, and the out-of-range entries must not block the ones still to come.
const int kEntryOrder[] = { IDC_SHINE,  IDC_SPEC_R, IDC_SPEC_G, IDC_SPEC_B, IDC_DIFF_R,
                            IDC_DIFF_G, IDC_DIFF_B, IDC_AMB_R,  IDC_AMB_G,  IDC_AMB_B };

bool isDigitsOnly(const QString &strText)
{
    for (const QChar ch : strText) {
        if (!ch.isDigit())
            return false;
    }
    return !strText.isEmpty();
}

} // namespace

// The code box's fragment is meant to be pasted into C source, also after the user has
// entered numbers that a careless formatting would turn into something else than a float.
class TestCompile : public QObject
{
    Q_OBJECT

private slots:
    void enteredValuesCompile_data();
    void enteredValuesCompile();
};

void TestCompile::enteredValuesCompile_data()
{
    QTest::addColumn<BoxTexts>("entries");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("signs, exponents and out-of-range values")
        << BoxTexts{ { IDC_AMB_R, "1e-05" }, { IDC_AMB_G, "-0" },     { IDC_AMB_B, "1e-40" },
                     { IDC_DIFF_R, "0" },    { IDC_DIFF_G, "1" },     { IDC_DIFF_B, "2" },
                     { IDC_SPEC_R, "-1" },   { IDC_SPEC_G, "3e+38" }, { IDC_SPEC_B, "0.5" },
                     { IDC_SHINE, "128" } }
        << QStringList{ "GLfloat amb[]={1e-05f,-0.0f,9.99995e-41f,1.0f};",
                        "GLfloat diff[]={0.0f,1.0f,2.0f,1.0f};",
                        "GLfloat spec[]={-1.0f,3e+38f,0.5f,1.0f};", "GLfloat shine=128.0f;" };
    QTest::newRow("whole numbers everywhere")
        << BoxTexts{ { IDC_AMB_R, "0" },   { IDC_AMB_G, "1" },   { IDC_AMB_B, "0" },
                     { IDC_DIFF_R, "1" },  { IDC_DIFF_G, "0" },  { IDC_DIFF_B, "1" },
                     { IDC_SPEC_R, "10" }, { IDC_SPEC_G, "77" }, { IDC_SPEC_B, "2" },
                     { IDC_SHINE, "0" } }
        << QStringList{ "GLfloat amb[]={0.0f,1.0f,0.0f,1.0f};",
                        "GLfloat diff[]={1.0f,0.0f,1.0f,1.0f};",
                        "GLfloat spec[]={10.0f,77.0f,2.0f,1.0f};", "GLfloat shine=0.0f;" };
}

void TestCompile::enteredValuesCompile()
{
    QFETCH(BoxTexts, entries);
    QFETCH(QStringList, lines);

    const QString strCompiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    if (strCompiler.isEmpty())
        QFAIL("no C compiler (cc) on this machine");

    FormFixture form;
    MessageBoxCloser closer;
    for (int nBox : kEntryOrder) {
        QLineEdit *pEdit = form.edit(nBox);
        const QString strText = entries.value(nBox);
        QVERIFY(focusBox(pEdit));
        selectByKeys(pEdit, 0, pEdit->text().size());
        // Every key is read at once, so a sign or an exponent typed on its own is no number
        // and is taken back; such texts arrive whole, by pasting. Digits alone can be typed.
        if (isDigitsOnly(strText)) {
            typeKeys(pEdit, strText.left(1));
            // An out-of-range step leaves the whole box selected; the next digit goes after it.
            for (const QChar ch : strText.mid(1)) {
                QTest::keyClick(pEdit, Qt::Key_End);
                typeKeys(pEdit, ch);
            }
        } else {
            QGuiApplication::clipboard()->setText(strText);
            QVERIFY(chooseFromContextMenu(pEdit, QStringLiteral("&Paste")));
        }
    }

    QString strCode = form.codeText();
    for (const QString &strLine : qAsConst(lines))
        QVERIFY2(strCode.contains(strLine + "\r\n"), qPrintable(strCode));
    strCode.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QVERIFY(!strCode.contains(QLatin1Char('\r')));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString strSource = dir.filePath(QStringLiteral("material.c"));
    QFile source(strSource);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("#include <GL/gl.h>\nvoid apply(void) {\n" + strCode.toUtf8() + "\n}\n");
    source.close();

    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(strCompiler,
                   { "-std=c99", "-Wall", "-Werror", "-pedantic", "-c", strSource, "-o",
                     dir.filePath(QStringLiteral("material.o")) });
    QVERIFY(compiler.waitForFinished(120000));
    const QByteArray output = compiler.readAll();
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             (output + "\n" + strCode.toUtf8()).constData());
}

VELTO_TEST_MAIN(TestCompile)

#include "tst_compile.moc"
