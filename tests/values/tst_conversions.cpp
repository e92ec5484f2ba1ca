/*
 * Pins down, to the exact float or integer, how CVeltoView turns values into positions and
 * positions back into values. Colours scale by 100 and shine maps one to one; both cut the
 * fraction off towards zero and saturate at the limits of int. Each table of rows feeds the test
 * function of the same name, and the tests towards values also check the text AfxFloatToText
 * makes. The rows sit where float rounding decides the result, so a change in the order or
 * precision of the arithmetic shows up here.
 */
#include "form/VeltoView.h"
#include "platform/core/NumberText.h"
#include "tests/support/Expected.h"

#include <QByteArray>
#include <QTest>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The float one step below the one nearest to fValue, where scaling by the float 0.01 lands.
float justBelow(float fValue) { return std::nextafter(fValue, 0.0f); }

} // namespace

class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its table by name, the test's plus _data, so the two must be
    // renamed together.
    void colourPosFromValue_data();
    void colourPosFromValue();
    void shinePosFromValue_data();
    void shinePosFromValue();
    void colourValueFromPos_data();
    void colourValueFromPos();
    void shineValueFromPos_data();
    void shineValueFromPos();
};

void TestConversions::colourPosFromValue_data()
{
    // The column names and types must match the QFETCH lines of the test, which look them up by
    // name at run time.
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("position");

    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("0.0215 truncates") << 0.0215f << 2;
    // The float nearest 0.29 is about 0.28999999, so the exact product is just under 29 and is cut
    // to 28.
    QTest::newRow("0.29 stored below") << 0.29f << 28;
    // Here the nearest float is about 0.30000001, so the product is just over 30 and the cut
    // leaves 30.
    QTest::newRow("0.3 stored above") << 0.3f << 30;
    QTest::newRow("0.5 exact") << 0.5f << 50;
    QTest::newRow("one") << 1.0f << 100;
    // Each of these would come out one higher if the product were rounded to float first.
    QTest::newRow("0.01") << 0.01f << 0;
    // The float is about 0.0199999996 and its exact product about 1.99999996, cut to 1; rounded to
    // float first, that product would be 2.
    QTest::newRow("0.02") << 0.02f << 1;
    QTest::newRow("0.04") << 0.04f << 3;
    QTest::newRow("0.06") << 0.06f << 5;
    QTest::newRow("0.35") << 0.35f << 34;
    QTest::newRow("0.45") << 0.45f << 44;
    QTest::newRow("0.63") << 0.63f << 62;
    QTest::newRow("0.7") << 0.7f << 69;
    QTest::newRow("0.89") << 0.89f << 88;
    QTest::newRow("0.9") << 0.9f << 89;
    QTest::newRow("0.55 stored above") << 0.55f << 55;
    QTest::newRow("0.8 stored above") << 0.8f << 80;
    QTest::newRow("out of range above") << 2.0f << 200;
    QTest::newRow("negative truncates toward zero") << -0.29f << -28;
    // Floats of this size are 2 apart. This one gives 2147483600, within INT_MAX (2147483647); the
    // next, 21474838, would give 2147483800 and has to saturate.
    QTest::newRow("largest that fits") << 21474836.0f << 2147483600;
    QTest::newRow("next float saturates") << 21474838.0f << INT_MAX;
    QTest::newRow("most negative that fits") << -21474836.0f << -2147483600;
    QTest::newRow("next negative float saturates") << -21474838.0f << INT_MIN;
    QTest::newRow("huge saturates") << 1e30f << INT_MAX;
    QTest::newRow("huge negative saturates") << -1e30f << INT_MIN;
}

void TestConversions::colourPosFromValue()
{
    QFETCH(float, value);
    QFETCH(int, position);

    QCOMPARE(CVeltoView::ColourPosFromValue(value), position);
}

void TestConversions::shinePosFromValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("position");

    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("76.8 truncates") << 76.8f << 76;
    QTest::newRow("range end") << 128.0f << 128;
    // Cutting and rounding part here: rounding to the nearest would give 28.
    QTest::newRow("brass") << 27.897436f << 27;
    QTest::newRow("pearl") << 11.264f << 11;
    QTest::newRow("just below one") << 0.999f << 0;
    QTest::newRow("negative truncates toward zero") << -76.8f << -76;
    // Just below 2^31 floats are 128 apart, so this is 2^31 - 128, the last one that fits an int.
    QTest::newRow("largest float below 2^31") << 2147483520.0f << 2147483520;
    QTest::newRow("2^31 saturates") << 2147483648.0f << INT_MAX;
    // The limits are not symmetric: -2^31 is INT_MIN itself and converts without saturating, while
    // 2^31 is one more than INT_MAX.
    QTest::newRow("-2^31 fits") << -2147483648.0f << INT_MIN;
    // Beyond 2^31 floats are 256 apart, so this is the first one below INT_MIN.
    QTest::newRow("below -2^31 saturates") << -2147483904.0f << INT_MIN;
    QTest::newRow("huge saturates") << 1e30f << INT_MAX;
    QTest::newRow("huge negative saturates") << -1e30f << INT_MIN;
}

void TestConversions::shinePosFromValue()
{
    QFETCH(float, value);
    QFETCH(int, position);

    QCOMPARE(CVeltoView::ShinePosFromValue(value), position);
}

void TestConversions::colourValueFromPos_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("zero") << 0 << 0.0f << QByteArray("0");
    QTest::newRow("one step") << 1 << 0.01f << QByteArray("0.01");
    // The expected value is one float below 0.05 while the text still reads 0.05, so the text
    // alone would not show which float came out.
    QTest::newRow("5 lands below") << 5 << justBelow(0.05f) << QByteArray("0.05");
    QTest::newRow("10 lands below") << 10 << justBelow(0.1f) << QByteArray("0.1");
    QTest::newRow("20 lands below") << 20 << justBelow(0.2f) << QByteArray("0.2");
    // The two conversions are not inverses: position 29 gives the float 0.29, which the colour
    // position table turns into 28. The same holds for 70, which comes back as 69.
    QTest::newRow("29 is the float 0.29") << 29 << 0.29f << QByteArray("0.29");
    QTest::newRow("30 lands below") << 30 << justBelow(0.3f) << QByteArray("0.3");
    QTest::newRow("40 lands below") << 40 << justBelow(0.4f) << QByteArray("0.4");
    QTest::newRow("50 is exact") << 50 << 0.5f << QByteArray("0.5");
    QTest::newRow("60 lands below") << 60 << justBelow(0.6f) << QByteArray("0.6");
    QTest::newRow("70 is the float 0.7") << 70 << 0.7f << QByteArray("0.7");
    QTest::newRow("80 lands below") << 80 << justBelow(0.8f) << QByteArray("0.8");
    // The float 0.01 is slightly under 0.01, so the exact product is about 0.99999998, and the
    // nearest float to that is 1.
    QTest::newRow("100 is exactly one") << 100 << 1.0f << QByteArray("1");
}

void TestConversions::colourValueFromPos()
{
    QFETCH(int, position);
    QFETCH(float, value);
    QFETCH(QByteArray, text);

    const float fValue = CVeltoView::ColourValueFromPos(position);
    // QCOMPARE on two plain floats is a fuzzy comparison that would accept the neighbouring float,
    // so both sides go through exactFloat.
    QCOMPARE(exactFloat(fValue), exactFloat(value));
    QCOMPARE(QByteArray(AfxFloatToText(fValue)), text);
}

void TestConversions::shineValueFromPos_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");

    // Whole numbers of this size are exact as floats, so these rows need no neighbour below.
    QTest::newRow("zero") << 0 << 0.0f << QByteArray("0");
    QTest::newRow("77") << 77 << 77.0f << QByteArray("77");
    QTest::newRow("range end") << 128 << 128.0f << QByteArray("128");
}

void TestConversions::shineValueFromPos()
{
    QFETCH(int, position);
    QFETCH(float, value);
    QFETCH(QByteArray, text);

    const float fValue = CVeltoView::ShineValueFromPos(position);
    QCOMPARE(exactFloat(fValue), exactFloat(value));
    QCOMPARE(QByteArray(AfxFloatToText(fValue)), text);
}

// This main creates no application object, so the conversions under test must not come to depend
// on one.
QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
