/*
 * Checks the two conversions behind numeric text boxes: float to text in "%g" style, and text back
 * to float with strict syntax. Table slots supply rows that the matching test slots fetch one at a
 * time, a loop compares a whole range of values with snprintf, and the last test repeats both
 * conversions under a comma locale. Parsing tests preload the output variable with a marker, so a
 * rejected text can be shown to leave it alone. The locale test changes process-wide state and
 * puts it back on exit.
 */
#include "platform/core/NumberText.h"
#include "tests/support/Expected.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Must differ from the values in the accept table, or a parser that returned true without storing
// anything could pass. 0.375 is 3/8, so a float holds it exactly.
const float kUntouched = 0.375f;

} // namespace

// Qt Test pairs a slot with the one named the same plus "_data", so renaming one of a pair breaks
// the link.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void floatToText_data();
    void floatToText();
    void floatToTextMatchesPrintfForEverySliderValue();
    void textToFloatAccepts_data();
    void textToFloatAccepts();
    void textToFloatRejects_data();
    void textToFloatRejects();
    void commaLocaleIsIgnored();
};

// Expected texts follow "%g": six significant digits, trailing zeros dropped, and an exponent once
// the rounded value is below 1e-4 or reaches 1e6.
void TestNumberText::floatToText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("zero") << 0.0f << QByteArray("0");
    QTest::newRow("negative zero") << -0.0f << QByteArray("-0");
    QTest::newRow("one") << 1.0f << QByteArray("1");
    QTest::newRow("emerald ambient red") << 0.0215f << QByteArray("0.0215");
    QTest::newRow("six significant digits") << 0.727811f << QByteArray("0.727811");
    // The neighbour below 0.2f is about 0.19999999; six digits round it to 0.200000, and dropping
    // zeros leaves "0.2".
    QTest::newRow("slider value just below 0.2") << std::nextafter(0.2f, 0.0f) << QByteArray("0.2");
    QTest::newRow("shininess with a fraction") << 76.8f << QByteArray("76.8");
    QTest::newRow("whole shininess") << 77.0f << QByteArray("77");
    QTest::newRow("range end") << 128.0f << QByteArray("128");
    QTest::newRow("out of range whole number") << 2.0f << QByteArray("2");
    QTest::newRow("negative") << -0.5f << QByteArray("-0.5");
    QTest::newRow("smallest without exponent") << 0.0001f << QByteArray("0.0001");
    QTest::newRow("exponent below 1e-4") << 1e-05f << QByteArray("1e-05");
    QTest::newRow("six digits without exponent") << 123456.0f << QByteArray("123456");
    QTest::newRow("seven digits take an exponent") << 1234567.0f << QByteArray("1.23457e+06");
    // The style must be chosen after rounding: 999999.5 becomes 1.00000e+06 at six digits, so its
    // exponent is 6, not 5, and the plain form "1000000" would be wrong.
    QTest::newRow("rounding carries into the exponent") << 999999.5f << QByteArray("1e+06");
    QTest::newRow("largest float") << FLT_MAX << QByteArray("3.40282e+38");
    QTest::newRow("smallest normal float") << FLT_MIN << QByteArray("1.17549e-38");
    QTest::newRow("smallest denormal") << std::nextafter(0.0f, 1.0f) << QByteArray("1.4013e-45");
}

void TestNumberText::floatToText()
{
    QFETCH(float, value);
    QFETCH(QByteArray, text);

    QCOMPARE(QByteArray(AfxFloatToText(value)), text);
}

void TestNumberText::floatToTextMatchesPrintfForEverySliderValue()
{
    // The boxes must show exactly what C's "%g" shows for whatever a slider can produce.
    for (int nPos = 0; nPos <= 128; ++nPos) {
        // Position 50 gives roughly 0.5 and 50. The product is formed in double and rounded to
        // float once, so the inputs carry the small errors of 0.01f that the six digits have to
        // hide.
        const float values[]
            = { static_cast<float>(nPos * static_cast<double>(0.01f)), static_cast<float>(nPos) };
        for (float fValue : values) {
            char szExpected[64];
            // snprintf takes its decimal point from LC_NUMERIC, so this comparison relies on that
            // locale using a point.
            std::snprintf(szExpected, sizeof(szExpected), "%g", static_cast<double>(fValue));
            QCOMPARE(QByteArray(AfxFloatToText(fValue)), QByteArray(szExpected));
        }
    }
}

void TestNumberText::textToFloatAccepts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("value");

    QTest::newRow("plain") << QByteArray("0.5") << 0.5f;
    QTest::newRow("whole number") << QByteArray("64") << 64.0f;
    QTest::newRow("blanks around") << QByteArray("  0.25 ") << 0.25f;
    QTest::newRow("tabs around") << QByteArray("\t1\t") << 1.0f;
    QTest::newRow("plus sign") << QByteArray("+0.75") << 0.75f;
    QTest::newRow("minus sign") << QByteArray("-0.75") << -0.75f;
    QTest::newRow("blank before sign") << QByteArray(" -2") << -2.0f;
    QTest::newRow("negative zero") << QByteArray("-0") << -0.0f;
    QTest::newRow("trailing point") << QByteArray("5.") << 5.0f;
    QTest::newRow("leading point") << QByteArray(".5") << 0.5f;
    QTest::newRow("exponent") << QByteArray("1e-05") << 1e-05f;
    QTest::newRow("capital exponent with sign") << QByteArray("2.5E+1") << 25.0f;
    QTest::newRow("exponent after trailing point") << QByteArray("5.e1") << 50.0f;
    QTest::newRow("nearest float, not nearest double") << QByteArray("0.29") << 0.29f;
    QTest::newRow("seven digits") << QByteArray("0.5098039") << 0.5098039f;
    // The decimal text lies slightly above FLT_MAX but within half a float step of it, so it
    // rounds down to FLT_MAX and must not count as overflow.
    QTest::newRow("largest float") << QByteArray("3.4028235e38") << FLT_MAX;
    // The text floatToText_data expects for FLT_MAX must be readable again, though six digits
    // bring back a slightly smaller float.
    QTest::newRow("largest shown float") << QByteArray("3.40282e+38") << 3.40282e+38f;
}

void TestNumberText::textToFloatAccepts()
{
    QFETCH(QByteArray, text);
    QFETCH(float, value);

    float fValue = kUntouched;
    QVERIFY(AfxTextToFloat(text.constData(), fValue));
    // QCOMPARE on two plain floats tolerates small differences, hence exactFloat on both sides.
    QCOMPARE(exactFloat(fValue), exactFloat(value));
}

// The grammar is narrower than strtof's, which takes nan, inf and hex, and stops quietly at the
// first unusable character. Here the whole text must be one decimal number, so "0.5f" fails
// although it starts with a valid 0.5.
void TestNumberText::textToFloatRejects_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("blanks only") << QByteArray("   ");
    QTest::newRow("point only") << QByteArray(".");
    QTest::newRow("sign only") << QByteArray("-");
    QTest::newRow("nan") << QByteArray("nan");
    QTest::newRow("inf") << QByteArray("inf");
    QTest::newRow("infinity") << QByteArray("-infinity");
    QTest::newRow("hex float") << QByteArray("0x1p3");
    QTest::newRow("hex integer") << QByteArray("0x10");
    QTest::newRow("decimal comma") << QByteArray("0,5");
    QTest::newRow("exponent without digits") << QByteArray("1e");
    QTest::newRow("exponent sign without digits") << QByteArray("1e+");
    QTest::newRow("exponent without mantissa") << QByteArray("e5");
    QTest::newRow("two points") << QByteArray("1.2.3");
    QTest::newRow("two signs") << QByteArray("+-1");
    QTest::newRow("blank inside") << QByteArray("1 2");
    QTest::newRow("float suffix") << QByteArray("0.5f");
    QTest::newRow("letters after number") << QByteArray("1abc");
    // A double can hold 1e39, so the range check has to be made against float.
    QTest::newRow("too large for a float") << QByteArray("1e39");
    QTest::newRow("too large negative") << QByteArray("-1e39");
    QTest::newRow("rounds up past the largest float") << QByteArray("3.5e38");
}

void TestNumberText::textToFloatRejects()
{
    QFETCH(QByteArray, text);

    float fValue = kUntouched;
    QVERIFY(!AfxTextToFloat(text.constData(), fValue));
    QCOMPARE(exactFloat(fValue), exactFloat(kUntouched));
}

void TestNumberText::commaLocaleIsIgnored()
{
    const QString strLocaledef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (strLocaledef.isEmpty())
        QSKIP("localedef is not installed");

    // A locale of our own, so that the test needs no locale generated on the machine.
    QTemporaryDir localeDir;
    QVERIFY(localeDir.isValid());
    QProcess localedef;
    localedef.start(strLocaledef,
                    { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                      QStringLiteral("UTF-8"), localeDir.filePath(QStringLiteral("de_DE.UTF-8")) });
    // Waits up to a minute for the process to end. The exit code is not examined; whether the
    // locale is usable shows when setlocale loads it.
    QVERIFY(localedef.waitForFinished(60000));

    // Copied into a string because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string strSavedLocale = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray savedLocPath = qgetenv("LOCPATH");
    // qgetenv returns an empty array for both an unset and an empty variable, so this flag tells
    // them apart when restoring.
    const bool bHadLocPath = qEnvironmentVariableIsSet("LOCPATH");
    // A failing QVERIFY or QCOMPARE returns from the function, so the restore has to hang on scope
    // exit. Declared after localeDir, the guard runs before the directory is deleted.
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_NUMERIC, strSavedLocale.c_str());
        if (bHadLocPath)
            qputenv("LOCPATH", savedLocPath);
        else
            qunsetenv("LOCPATH");
    });

    qputenv("LOCPATH", QFile::encodeName(localeDir.path()));
    QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"),
             qPrintable(QString::fromLocal8Bit(localedef.readAllStandardError())));
    // Proves the comma is really in force; otherwise the checks below would pass without testing
    // anything.
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));

    QCOMPARE(QByteArray(AfxFloatToText(0.0215f)), QByteArray("0.0215"));
    QCOMPARE(QByteArray(AfxFloatToText(1e-05f)), QByteArray("1e-05"));

    float fValue = kUntouched;
    QVERIFY(AfxTextToFloat("0.0215", fValue));
    QCOMPARE(exactFloat(fValue), exactFloat(0.0215f));

    fValue = kUntouched;
    // In this locale strtof would read "0,5" as one half, so a parser built on it would wrongly
    // accept the text.
    QVERIFY(!AfxTextToFloat("0,5", fValue));
    QCOMPARE(exactFloat(fValue), exactFloat(kUntouched));
}

// Creates a QCoreApplication without needing a display.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
