/*
 * Checks the built-in material table on three roads: the name look-ups, the picker's colour and
 * shininess getters, and CVeltoView::ApplyPreset. The literal rows of kExpected are what the
 * results are held against, so a changed product table cannot agree with itself. Floats go through
 * exactFloat and are compared as byte arrays, so the usual tolerance of a float comparison does
 * not apply. The data functions supply an index, or an index and the row it must be clamped to,
 * and the test of the same name runs once for each. No order between the tests matters, since the
 * views and outputs are local to one run.
 */
#include "form/VeltoView.h"
#include "materials/MaterialDlg.h"
#include "materials/MaterialPicker.h"
#include "materials/MaterialTable.h"
#include "tests/support/Expected.h"

#include <QByteArray>
#include <QList>
#include <QTest>

#include <climits>
#include <cstring>
#include <iterator>

namespace {

// One row of the reference table, in the order of the product's material indices. The table is
// sized by kMaterialCount: a surplus row does not compile, while a missing one is filled with
// zeros and has a null pszName, so a new material needs its row here at the same index.
struct ExpectedPreset
{
    // Serves twice: as the name both look-ups must return and as the tag of the row in everyRow.
    const char *pszName;
    // Ambient, diffuse and specular red, green, blue, then the stored shininess fraction.
    float values[10];
    // Written out as a literal and not computed from values[9], so the test does not repeat the
    // product's arithmetic. For EMERALD the fraction 0.6 gives 0.6 * 128 = 76.8.
    float fShininess;
    // Ambient, diffuse and specular red, green, blue, then shininess.
    int positions[10];
};

// Positions are the values times 100 (shininess: the value), truncated toward zero.
const ExpectedPreset kExpected[kMaterialCount] = {
    { "EMERALD",
      { 0.0215f, 0.1745f, 0.0215f, 0.07568f, 0.61424f, 0.07568f, 0.633f, 0.727811f, 0.633f, 0.6f },
      76.8f,
      { 2, 17, 2, 7, 61, 7, 63, 72, 63, 76 } },
    { "JADE",
      { 0.135f, 0.2225f, 0.1575f, 0.54f, 0.89f, 0.63f, 0.316228f, 0.316228f, 0.316228f, 0.1f },
      12.8f,
      { 13, 22, 15, 54, 88, 62, 31, 31, 31, 12 } },
    { "OBSIDIAN",
      { 0.05375f, 0.05f, 0.06625f, 0.18275f, 0.17f, 0.22525f, 0.332741f, 0.328634f, 0.346435f,
        0.3f },
      38.4f,
      { 5, 5, 6, 18, 17, 22, 33, 32, 34, 38 } },
    { "PEARL",
      { 0.25f, 0.20725f, 0.20725f, 1.0f, 0.829f, 0.829f, 0.296648f, 0.296648f, 0.296648f, 0.088f },
      11.264f,
      { 25, 20, 20, 100, 82, 82, 29, 29, 29, 11 } },
    { "RUBY",
      { 0.1745f, 0.01175f, 0.01175f, 0.61424f, 0.04136f, 0.04136f, 0.727811f, 0.626959f, 0.626959f,
        0.6f },
      76.8f,
      { 17, 1, 1, 61, 4, 4, 72, 62, 62, 76 } },
    { "TURQUOISE",
      { 0.1f, 0.18725f, 0.1745f, 0.396f, 0.74151f, 0.69102f, 0.297254f, 0.30829f, 0.306678f, 0.1f },
      12.8f,
      { 10, 18, 17, 39, 74, 69, 29, 30, 30, 12 } },
    { "BRASS",
      { 0.329412f, 0.223529f, 0.027451f, 0.780392f, 0.568627f, 0.113725f, 0.992157f, 0.941176f,
        0.807843f, 0.21794872f },
      27.897436f,
      { 32, 22, 2, 78, 56, 11, 99, 94, 80, 27 } },
    { "BRONZE",
      { 0.2125f, 0.1275f, 0.054f, 0.714f, 0.4284f, 0.18144f, 0.393548f, 0.271906f, 0.166721f,
        0.2f },
      25.6f,
      { 21, 12, 5, 71, 42, 18, 39, 27, 16, 25 } },
    { "CHROME",
      { 0.25f, 0.25f, 0.25f, 0.4f, 0.4f, 0.4f, 0.774597f, 0.774597f, 0.774597f, 0.6f },
      76.8f,
      { 25, 25, 25, 40, 40, 40, 77, 77, 77, 76 } },
    { "COPPER",
      { 0.19125f, 0.0735f, 0.0225f, 0.7038f, 0.27048f, 0.0828f, 0.256777f, 0.137622f, 0.086014f,
        0.1f },
      12.8f,
      { 19, 7, 2, 70, 27, 8, 25, 13, 8, 12 } },
    { "GOLD",
      { 0.24725f, 0.1995f, 0.0745f, 0.75164f, 0.60648f, 0.22648f, 0.628281f, 0.555802f, 0.366065f,
        0.4f },
      51.2f,
      { 24, 19, 7, 75, 60, 22, 62, 55, 36, 51 } },
    { "SILVER",
      { 0.19225f, 0.19225f, 0.19225f, 0.50754f, 0.50754f, 0.50754f, 0.508273f, 0.508273f, 0.508273f,
        0.4f },
      51.2f,
      { 19, 19, 19, 50, 50, 50, 50, 50, 50, 51 } },
    { "BLACK_PLASTIC",
      { 0.0f, 0.0f, 0.0f, 0.01f, 0.01f, 0.01f, 0.5f, 0.5f, 0.5f, 0.25f },
      32.0f,
      { 0, 0, 0, 0, 0, 0, 50, 50, 50, 32 } },
    { "CYAN_PLASTIC",
      { 0.0f, 0.1f, 0.06f, 0.0f, 0.5098039f, 0.5098039f, 0.50196075f, 0.50196075f, 0.50196075f,
        0.25f },
      32.0f,
      { 0, 10, 5, 0, 50, 50, 50, 50, 50, 32 } },
    { "GREEN_PLASTIC",
      { 0.0f, 0.0f, 0.0f, 0.1f, 0.35f, 0.1f, 0.45f, 0.55f, 0.45f, 0.25f },
      32.0f,
      { 0, 0, 0, 10, 34, 10, 44, 55, 44, 32 } },
    { "RED_PLASTIC",
      { 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.7f, 0.6f, 0.6f, 0.25f },
      32.0f,
      { 0, 0, 0, 50, 0, 0, 69, 60, 60, 32 } },
    { "WHITE_PLASTIC",
      { 0.0f, 0.0f, 0.0f, 0.55f, 0.55f, 0.55f, 0.7f, 0.7f, 0.7f, 0.25f },
      32.0f,
      { 0, 0, 0, 55, 55, 55, 69, 69, 69, 32 } },
    { "YELLOW_PLASTIC",
      { 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.6f, 0.6f, 0.5f, 0.25f },
      32.0f,
      { 0, 0, 0, 50, 50, 0, 60, 60, 50, 32 } },
    { "BLACK_RUBBER",
      { 0.02f, 0.02f, 0.02f, 0.01f, 0.01f, 0.01f, 0.4f, 0.4f, 0.4f, 0.078125f },
      10.0f,
      { 1, 1, 1, 0, 0, 0, 40, 40, 40, 10 } },
    { "CYAN_RUBBER",
      { 0.0f, 0.05f, 0.05f, 0.4f, 0.5f, 0.5f, 0.04f, 0.7f, 0.7f, 0.078125f },
      10.0f,
      { 0, 5, 5, 40, 50, 50, 3, 69, 69, 10 } },
    { "GREEN_RUBBER",
      { 0.0f, 0.05f, 0.0f, 0.4f, 0.5f, 0.4f, 0.04f, 0.7f, 0.04f, 0.078125f },
      10.0f,
      { 0, 5, 0, 40, 50, 40, 3, 69, 3, 10 } },
    { "RED_RUBBER",
      { 0.05f, 0.0f, 0.0f, 0.5f, 0.4f, 0.4f, 0.7f, 0.04f, 0.04f, 0.078125f },
      10.0f,
      { 5, 0, 0, 50, 40, 40, 69, 3, 3, 10 } },
    { "WHITE_RUBBER",
      { 0.05f, 0.05f, 0.05f, 0.5f, 0.5f, 0.5f, 0.7f, 0.7f, 0.7f, 0.078125f },
      10.0f,
      { 5, 5, 5, 50, 50, 50, 69, 69, 69, 10 } },
    { "YELLOW_RUBBER",
      { 0.05f, 0.05f, 0.0f, 0.5f, 0.5f, 0.4f, 0.7f, 0.7f, 0.04f, 0.078125f },
      10.0f,
      { 5, 5, 0, 50, 50, 40, 69, 69, 3, 10 } },
    { "BRIGHT_WHITE",
      { 0.2f, 0.2f, 0.2f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 0.8f, 0.4f },
      51.2f,
      { 20, 20, 20, 100, 100, 100, 80, 80, 80, 51 } },
    { "LESS_BRIGHT_WHITE",
      { 0.2f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f, 0.5f, 0.5f, 0.5f, 0.35f },
      44.8f,
      { 20, 20, 20, 80, 80, 80, 50, 50, 50, 44 } },
    { "WARM_WHITE",
      { 0.3f, 0.2f, 0.2f, 1.0f, 0.9f, 0.8f, 0.4f, 0.2f, 0.2f, 0.35f },
      44.8f,
      { 30, 20, 20, 100, 89, 80, 40, 20, 20, 44 } },
    { "COOL_WHITE",
      { 0.2f, 0.2f, 0.3f, 0.8f, 0.9f, 1.0f, 0.2f, 0.2f, 0.4f, 0.35f },
      44.8f,
      { 20, 20, 30, 80, 89, 100, 20, 20, 40, 44 } },
};

// The view's ten values, bit-exact, and ten positions, in the order of ExpectedPreset; the
// lists name the first component that differs.
QList<QByteArray> valuesOf(const CVeltoView &view)
{
    // The order here must stay that of ExpectedPreset and expectedValues, as the lists are
    // compared by position: a swap would report the wrong component or hide a real mix-up.
    QList<QByteArray> values;
    for (float fValue :
         { view.m_fAmbR, view.m_fAmbG, view.m_fAmbB, view.m_fDiffR, view.m_fDiffG, view.m_fDiffB,
           view.m_fSpecR, view.m_fSpecG, view.m_fSpecB, view.m_fShine })
        values.append(exactFloat(fValue));
    return values;
}

// Reads the slider positions apart from the values, because they are derived numbers and can be
// wrong while the floats are right.
QList<int> positionsOf(const CVeltoView &view)
{
    return { view.m_nAmbRPos,  view.m_nAmbGPos,  view.m_nAmbBPos,  view.m_nDiffRPos,
             view.m_nDiffGPos, view.m_nDiffBPos, view.m_nSpecRPos, view.m_nSpecGPos,
             view.m_nSpecBPos, view.m_nShinePos };
}

// What ApplyPreset must store: the colours as they stand, the shininess times 128.
QList<QByteArray> expectedValues(const ExpectedPreset &expected)
{
    // Stops at nine because values[9] is the stored fraction, which the view does not keep; the
    // tenth entry comes from fShininess instead.
    QList<QByteArray> values;
    for (int i = 0; i < 9; ++i)
        values.append(exactFloat(expected.values[i]));
    values.append(exactFloat(expected.fShininess));
    return values;
}

QList<int> expectedPositions(const ExpectedPreset &expected)
{
    return QList<int>(std::begin(expected.positions), std::end(expected.positions));
}

} // namespace

// The slots ending in _data fill the table for the slot of the same name without the ending; Qt
// Test pairs them by name, so both must be renamed together.
class TestPresets : public QObject
{
    Q_OBJECT

private slots:
    void everyRow_data();
    void everyRow();
    void lookupsClampTheIndex_data();
    void lookupsClampTheIndex();
    void applyPresetClampsItsOwnCopy_data();
    void applyPresetClampsItsOwnCopy();
};

// Tags each run with the material's name, so a failure names the material and one material can be
// run alone.
void TestPresets::everyRow_data()
{
    QTest::addColumn<int>("index");

    for (int i = 0; i < kMaterialCount; ++i)
        QTest::newRow(kExpected[i].pszName) << i;
}

// Follows one in-range index through the names, the shininess getter and the view. The colour
// getters are left to lookupsClampTheIndex, which reads them for the first and the last row only.
void TestPresets::everyRow()
{
    QFETCH(int, index);
    const ExpectedPreset &expected = kExpected[index];

    QCOMPARE(QByteArray(g_materialNames[index]), QByteArray(expected.pszName));
    QCOMPARE(QByteArray(CMaterialDlg::GetMaterialName(index)), QByteArray(expected.pszName));

    // A copy, since the getter takes the index by reference and may write it back; here it must
    // come back unchanged.
    int nIndex = index;
    // No row holds a negative value, so an output the getter failed to write would be seen.
    float fFraction = -1.0f;
    CMaterialPicker::GetShininess(nIndex, fFraction);
    QCOMPARE(nIndex, index);
    QCOMPARE(exactFloat(fFraction), exactFloat(expected.values[9]));

    // A fresh view for every row: nothing left by the previous preset can stand in for a value
    // this one did not store.
    CVeltoView view;
    view.ApplyPreset(index);
    QCOMPARE(valuesOf(view), expectedValues(expected));
    QCOMPARE(positionsOf(view), expectedPositions(expected));
}

// Pairs an index with the row it must end on. With 28 rows the valid range is 0 to 27, so 27 and
// 28 sit on either side of the upper limit, and the two extreme ints would expose a clamp whose
// arithmetic overflows.
void TestPresets::lookupsClampTheIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("clamped");

    QTest::newRow("below the table") << -5 << 0;
    QTest::newRow("most negative int") << INT_MIN << 0;
    QTest::newRow("first row") << 0 << 0;
    QTest::newRow("last row") << 27 << 27;
    QTest::newRow("one past the table") << 28 << 27;
    QTest::newRow("above the table") << 40 << 27;
    QTest::newRow("largest int") << INT_MAX << 27;
}

// Each getter must do two things with an index out of range: write the clamped index back to the
// caller and return that row's numbers. For 40 the caller's variable becomes 27 and the ambient
// colour is COOL_WHITE's 0.2, 0.2, 0.3.
void TestPresets::lookupsClampTheIndex()
{
    QFETCH(int, index);
    QFETCH(int, clamped);
    const float *pExpected = kExpected[clamped].values;
    // Shared by the three colour getters. In rows 0 and 27 each component differs between ambient
    // and diffuse and between diffuse and specular, so a value left over from the call before
    // fails the comparison.
    float fRed = -1.0f;
    float fGreen = -1.0f;
    float fBlue = -1.0f;

    int nIndex = index;
    CMaterialPicker::GetAmbient(nIndex, fRed, fGreen, fBlue);
    QCOMPARE(nIndex, clamped);
    QCOMPARE(exactFloat(fRed), exactFloat(pExpected[0]));
    QCOMPARE(exactFloat(fGreen), exactFloat(pExpected[1]));
    QCOMPARE(exactFloat(fBlue), exactFloat(pExpected[2]));

    // Set anew before each getter: the call before has already replaced it with the clamped index,
    // and without this the later getters would never see one out of range.
    nIndex = index;
    CMaterialPicker::GetDiffuse(nIndex, fRed, fGreen, fBlue);
    QCOMPARE(nIndex, clamped);
    QCOMPARE(exactFloat(fRed), exactFloat(pExpected[3]));
    QCOMPARE(exactFloat(fGreen), exactFloat(pExpected[4]));
    QCOMPARE(exactFloat(fBlue), exactFloat(pExpected[5]));

    nIndex = index;
    CMaterialPicker::GetSpecular(nIndex, fRed, fGreen, fBlue);
    QCOMPARE(nIndex, clamped);
    QCOMPARE(exactFloat(fRed), exactFloat(pExpected[6]));
    QCOMPARE(exactFloat(fGreen), exactFloat(pExpected[7]));
    QCOMPARE(exactFloat(fBlue), exactFloat(pExpected[8]));

    // The picker gives the fraction as stored, not times 128: 0.6 for EMERALD, where the view
    // holds 76.8.
    nIndex = index;
    float fFraction = -1.0f;
    CMaterialPicker::GetShininess(nIndex, fFraction);
    QCOMPARE(nIndex, clamped);
    QCOMPARE(exactFloat(fFraction), exactFloat(pExpected[9]));
}

// The same limits for the view, which has to end in the complete state of the nearest row and not
// keep its old values or read past the table.
void TestPresets::applyPresetClampsItsOwnCopy_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");

    QTest::newRow("-1 is EMERALD") << -1 << 0;
    QTest::newRow("most negative int is EMERALD") << INT_MIN << 0;
    QTest::newRow("28 is COOL_WHITE") << 28 << 27;
    QTest::newRow("1000 is COOL_WHITE") << 1000 << 27;
}

// Compares both lists whole, so colours and positions must come from the same clamped row. Index
// 28 has to give COOL_WHITE with shininess 0.35 * 128 = 44.8 and position 44.
void TestPresets::applyPresetClampsItsOwnCopy()
{
    QFETCH(int, index);
    QFETCH(int, row);

    CVeltoView view;
    view.ApplyPreset(index);
    QCOMPARE(valuesOf(view), expectedValues(kExpected[row]));
    QCOMPARE(positionsOf(view), expectedPositions(kExpected[row]));
}

// Runs without an application object, so no test here may create a widget; the views are used as
// plain objects.
QTEST_APPLESS_MAIN(TestPresets)
#include "tst_presets.moc"
