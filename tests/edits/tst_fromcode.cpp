#include "tests/edits/EditInput.h"
#include "tests/support/FormFixture.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestMain.h"

#include "res/resource.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text to enter into each value box, by control id.
using BoxTexts = QMap<int, QString>;

bool isDigitsOnly(const QString &strText)
{
    for (const QChar ch : strText) {
        if (!ch.isDigit())
            return false;
    }
    return !strText.isEmpty();
}

// Whole numbers are typed key by key; any other text would be taken back at its first key
// (the box rewrites itself after each one), so it arrives whole through the box's Paste.
bool enter(QLineEdit *pEdit, const QString &strText)
{
    if (!focusBox(pEdit))
        return false;
    selectByKeys(pEdit, 0, pEdit->text().size());
    if (!isDigitsOnly(strText)) {
        QGuiApplication::clipboard()->setText(strText);
        return chooseFromContextMenu(pEdit, QStringLiteral("&Paste"));
    }
    typeKeys(pEdit, strText.left(1));
    for (const QChar ch : strText.mid(1)) {
        QTest::keyClick(pEdit, Qt::Key_End);
        typeKeys(pEdit, ch);
    }
    return true;
}

} // namespace

// What a user makes in the form leaves it as the code box's text; saved to a file, that text
// is the material again for every export.
class TestFromCode : public QObject
{
    Q_OBJECT

private slots:
    void codeBoxReadsBack_data();
    void codeBoxReadsBack();
};

void TestFromCode::codeBoxReadsBack_data()
{
    QTest::addColumn<BoxTexts>("entries");
    QTest::addColumn<QString>("line"); // one line of the code box that the entries make

    QTest::newRow("typed whole numbers, pasted fractions and an exponent")
        << BoxTexts{ { IDC_AMB_R, "1" },         { IDC_AMB_G, "0" },         { IDC_AMB_B, "0.25" },
                     { IDC_DIFF_R, "0.999999" }, { IDC_DIFF_G, "1e-05" },    { IDC_DIFF_B, "0.5" },
                     { IDC_SPEC_R, "0" },        { IDC_SPEC_G, "0.333333" }, { IDC_SPEC_B, "1" },
                     { IDC_SHINE, "77" } }
        << "GLfloat diff[]={0.999999f,1e-05f,0.5f,1.0f};";
    QTest::newRow("pasted texts the boxes write back in their own form")
        << BoxTexts{ { IDC_AMB_R, " 0.50 " }, { IDC_AMB_G, "+0.1" },       { IDC_AMB_B, ".75" },
                     { IDC_DIFF_R, "5e-1" },  { IDC_DIFF_G, "0.1234567" }, { IDC_DIFF_B, "1.0" },
                     { IDC_SPEC_R, "0.0" },   { IDC_SPEC_G, "2.5e-3" },    { IDC_SPEC_B, "0.9" },
                     { IDC_SHINE, "127.99" } }
        << "GLfloat diff[]={0.5f,0.123457f,1.0f,1.0f};";
}

void TestFromCode::codeBoxReadsBack()
{
    QFETCH(BoxTexts, entries);
    QFETCH(QString, line);

    FormFixture form;
    for (const ValueBox &box : valueBoxes())
        QVERIFY2(enter(form.edit(box.nBox), entries.value(box.nBox)),
                 qPrintable(entries.value(box.nBox)));
    QCOMPARE(form.unexpectedBoxes(), QStringList());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString strWindowText = form.codeText();
    QVERIFY2(strWindowText.contains(line + "\r\n"), qPrintable(strWindowText));
    QString strCopied = strWindowText;
    strCopied.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // As the box holds it (CR LF), and as a copy from it reaches another program (LF).
    for (const QString &strSaved : { strWindowText, strCopied }) {
        const QString strPath = dir.filePath(QStringLiteral("material.c"));
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(strSaved.toUtf8());
        file.close();

        const HeadlessResult code = runHeadless(
            { QStringLiteral("--export"), QStringLiteral("c"), QStringLiteral("--from"), strPath });
        QCOMPARE(code.err, QByteArray());
        QCOMPARE(code.nExitCode, 0);
        QCOMPARE(code.out, strCopied.toUtf8() + '\n');

        const HeadlessResult json
            = runHeadless({ QStringLiteral("--export"), QStringLiteral("json"),
                            QStringLiteral("--from"), strPath });
        QCOMPARE(json.nExitCode, 0);
        const QJsonObject material = QJsonDocument::fromJson(json.out).object();
        QList<float> values;
        for (const char *pszKey : { "ambient", "diffuse", "specular" }) {
            const QJsonArray colour = material.value(QLatin1String(pszKey)).toArray();
            for (int c = 0; c < 3; ++c)
                values << static_cast<float>(colour.at(c).toDouble());
        }
        values << static_cast<float>(material.value(QLatin1String("shininess")).toDouble());
        QList<float> members;
        for (const ValueBox &box : valueBoxes())
            members << form.view()->*box.pValue;
        QCOMPARE(values, members);
    }
}

VELTO_TEST_MAIN(TestFromCode)

#include "tst_fromcode.moc"
