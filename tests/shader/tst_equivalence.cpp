/*
 * Draws the same material in the same view through the fixed pipeline and through a shader
 * pipeline, and requires nearly equal frames. initTestCase creates the three renderers once, and
 * all rows draw with them. Each test changes a copy of the shared options and passes it with a
 * material to compareFrames, which draws both frames, measures them with compared and remembers
 * the worst case. cleanupTestCase prints that case at the end.
 */
#include "materials/MaterialTable.h"
#include "materials/PresetValues.h"
#include "render/MaterialRenderer.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTolerance = 2;          // levels in any channel
// In a frame of 40000 pixels, 200 may lie beyond the tolerance; one more fails the case.
constexpr double kShareNeeded = 0.995; // of the pixels within the tolerance

struct Difference
{
    // The defaults describe two identical frames. m_worst starts from them, so the first pair that
    // differs at all replaces it.
    double dShareWithin = 1.0;
    int nPixelsBeyond = 0;
    int nLargest = 0;
};

// Both buffers hold four bytes a pixel and must come from frames of one size: the count is taken
// from fixed, and shader is read at the same indices.
Difference compared(const std::vector<unsigned char> &fixed,
                    const std::vector<unsigned char> &shader)
{
    Difference difference;
    const size_t nPixels = fixed.size() / 4;
    for (size_t i = 0; i < nPixels; ++i) {
        int nPixelLargest = 0;
        // The fourth byte of a pixel is left out. The bytes are promoted to int before the
        // subtraction, so 10 and 13 give -3 and then 3, which is beyond a tolerance of 2.
        for (size_t c = 0; c < 3; ++c)
            nPixelLargest = std::max(nPixelLargest, std::abs(fixed[4 * i + c] - shader[4 * i + c]));
        // Taken before the tolerance is applied, so the figure also tells how far apart the frames
        // are when every pixel passes.
        difference.nLargest = std::max(difference.nLargest, nPixelLargest);
        if (nPixelLargest > kTolerance)
            ++difference.nPixelsBeyond;
    }
    // With 40000 pixels and 100 of them beyond, the share is 0.9975, which is enough.
    difference.dShareWithin
        = 1.0 - static_cast<double>(difference.nPixelsBeyond) / static_cast<double>(nPixels);
    return difference;
}

} // namespace

// Lets Qt Test carry a Material in a data column. It has to stand at global scope, ahead of the
// column's first use.
Q_DECLARE_METATYPE(Material)

class TestEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsWhatTheFixedPipelineDraws_data();
    void drawsWhatTheFixedPipelineDraws();
    void edgeMaterials_data();
    void edgeMaterials();
    void glsl120PairDrawsTheSame_data();
    void glsl120PairDrawsTheSame();
    void cleanupTestCase();

private:
    // Compares one frame of each pipeline, keeping the worst case's figures.
    void compareFrames(const Material &values, const RenderOptions &options,
                       const QByteArray &caseName, CMaterialRenderer &shader);

    RenderOptions m_options;
    CMaterialRenderer m_fixed;
    CMaterialRenderer m_shader;
    CMaterialRenderer m_shader120;
    QByteArray m_worstCase;
    Difference m_worst;
};

void TestEquivalence::initTestCase()
{
    // All three renderers get this one size, which the comparison byte by byte depends on. If one
    // cannot be created, the comparisons are not run.
    GetEditorPreviewSize(m_options.cx, m_options.cy);
    CString strError;
    QVERIFY2(m_fixed.Create(m_options.cx, m_options.cy, strError), strError);
    QVERIFY2(m_shader.Create(m_options.cx, m_options.cy, strError, RenderPipeline::Shader),
             strError);
    QVERIFY2(m_shader120.Create(m_options.cx, m_options.cy, strError, RenderPipeline::Shader120),
             strError);
}

void TestEquivalence::drawsWhatTheFixedPipelineDraws_data()
{
    QTest::addColumn<int>("nShape");
    QTest::addColumn<int>("bSmooth");
    QTest::addColumn<float>("fAngleX");
    QTest::addColumn<float>("fAngleY");

    const char *const shapes[] = { "sphere", "box", "surface" };
    for (int nShape = 0; nShape < 3; ++nShape) {
        for (int bSmooth = 1; bSmooth >= 0; --bSmooth) {
            const QByteArray name = QByteArray(shapes[nShape]) + (bSmooth ? " smooth" : " flat");
            QTest::newRow(name + " facing") << nShape << bSmooth << 0.0f << 0.0f;
            QTest::newRow(name + " turned 35,-50") << nShape << bSmooth << 35.0f << -50.0f;
        }
    }
}

void TestEquivalence::drawsWhatTheFixedPipelineDraws()
{
    QFETCH(int, nShape);
    QFETCH(int, bSmooth);
    QFETCH(float, fAngleX);
    QFETCH(float, fAngleY);
    RenderOptions options = m_options;
    options.settings = PreviewSettingsFromFrame(nShape, bSmooth, 1);
    options.fAngleX = fAngleX;
    options.fAngleY = fAngleY;

    // One row walks through all the presets, so the preset's name is added to the row's tag;
    // otherwise a failure would not tell which material it was.
    for (int i = 0; i < kMaterialCount; ++i) {
        compareFrames(GetPresetMaterial(i), options,
                      QByteArray(QTest::currentDataTag()) + ", "
                          + static_cast<const char *>(g_materialNames[i]),
                      m_shader);
        // The QVERIFY2 inside compareFrames returns only from compareFrames. Without this check
        // the loop would go on drawing after a failure.
        if (QTest::currentTestFailed())
            return;
    }
}

// Values at the ends of the ranges, where the lighting's special cases show.
void TestEquivalence::edgeMaterials_data()
{
    QTest::addColumn<Material>("values");

    // Any base raised to the power 0 counts as 1, so the highlight does not fall off with the
    // angle as it does for other exponents.
    QTest::newRow("shininess 0") << Material{
        { 0, 0, 0 }, { 0.2f, 0.2f, 0.2f }, { 1, 1, 1 }, 0.0f, ""
    };
    // 128 is the largest shininess that the fixed pipeline's glMaterial accepts.
    QTest::newRow("shininess 128")
        << Material{ { 0.1f, 0, 0 }, { 0.5f, 0, 0 }, { 1, 1, 1 }, 128.0f, "" };
    QTest::newRow("every colour 1, clamped")
        << Material{ { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 }, 5.0f, "" };
    QTest::newRow("black") << Material{ { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, 0.0f, "" };
}

void TestEquivalence::edgeMaterials()
{
    QFETCH(Material, values);
    const char *const shapes[] = { "sphere", "box", "surface" };
    RenderOptions options = m_options;
    options.fAngleX = 35.0f;
    options.fAngleY = -50.0f;
    for (int nShape = 0; nShape < 3; ++nShape) {
        for (int bSmooth = 0; bSmooth < 2; ++bSmooth) {
            options.settings = PreviewSettingsFromFrame(nShape, bSmooth, 1);
            compareFrames(values, options,
                          QByteArray(QTest::currentDataTag()) + ", " + shapes[nShape]
                              + (bSmooth ? " smooth" : " flat"),
                          m_shader);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// The 1.20 pair shades through glShadeModel instead of a flat output: both shadings, the
// shape whose flat colours and cut differ most, a few presets.
void TestEquivalence::glsl120PairDrawsTheSame_data()
{
    QTest::addColumn<int>("bSmooth");

    QTest::newRow("smooth") << 1;
    QTest::newRow("flat") << 0;
}

void TestEquivalence::glsl120PairDrawsTheSame()
{
    QFETCH(int, bSmooth);
    RenderOptions options = m_options;
    options.fAngleX = 35.0f;
    options.fAngleY = -50.0f;
    for (int nShape : { 0, 2 }) {
        options.settings = PreviewSettingsFromFrame(nShape, bSmooth, 1);
        for (int i : { 0, 6, 25 }) {
            // nShape is only 0 or 2 here, so a test for zero is enough to choose the shape's name.
            compareFrames(GetPresetMaterial(i), options,
                          QByteArray("1.20 pair, ") + QTest::currentDataTag()
                              + (nShape ? " surface, " : " sphere, ")
                              + static_cast<const char *>(g_materialNames[i]),
                          m_shader120);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestEquivalence::compareFrames(const Material &values, const RenderOptions &options,
                                    const QByteArray &caseName, CMaterialRenderer &shader)
{
    // Each frame is read back right after its own draw, and the fixed one is kept in a vector
    // before the shader renderer starts.
    m_fixed.DrawFrame(values, options);
    const std::vector<unsigned char> fixed = m_fixed.ReadFrame();
    shader.DrawFrame(values, options);
    const Difference difference = compared(fixed, shader.ReadFrame());

    const QByteArray figures = caseName + ": "
        + QByteArray::number(difference.dShareWithin * 100.0, 'f', 3) + "% within 2, "
        + QByteArray::number(difference.nPixelsBeyond) + " pixels beyond, largest difference "
        + QByteArray::number(difference.nLargest);
    // A lower share within the tolerance is worse; at equal shares the larger difference decides.
    // If two cases both have every pixel within, one with a difference of 2 replaces one with 1.
    // This comes before the verification, so a failing case is recorded too.
    if (difference.dShareWithin < m_worst.dShareWithin
        || (difference.dShareWithin == m_worst.dShareWithin
            && difference.nLargest > m_worst.nLargest)) {
        m_worst = difference;
        m_worstCase = figures;
    }
    QVERIFY2(difference.dShareWithin >= kShareNeeded, figures);
}

void TestEquivalence::cleanupTestCase()
{
    // The text is empty as long as no compared pair differed in a colour channel.
    qInfo("worst case: %s", m_worstCase.isEmpty() ? "all identical" : m_worstCase.constData());
}

// No application object is created, so code reached from these tests cannot count on one.
QTEST_APPLESS_MAIN(TestEquivalence)
#include "tst_equivalence.moc"
