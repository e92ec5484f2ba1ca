/*
 * Checks the sheet of presets that --sheet writes, cell by cell. initTestCase renders the default
 * sheet once and keeps it with the picture size, and most tests only read these; those that need
 * other options render a sheet of their own. CPresetSheet, built for the same picture size, tells
 * where each picture and label should lie, so the tests depend on its layout matching the one used
 * for the file. Colours are judged by hue family, names by their dark pixels, and the space
 * between cells by the exact paper colour.
 */
#include "tests/support/HeadlessRun.h"

#include "materials/MaterialTable.h"
#include "render/PresetSheet.h"

#include <QColor>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hue ranges in degrees; "neutral" is a gray of any lightness.
struct Family
{
    const char *pszName;
    // May be negative, so that a range can run across 0 degrees: red from -20 to 20 takes in hue
    // 350 as -10.
    int nHueLow;
    int nHueHigh;
};

// Ranges may overlap, as red and orange do from 15 to 20, because a colour is tested against one
// named family and never sorted into one. The zeros of "neutral" are not used; inFamily settles
// that name by saturation.
const Family kFamilies[] = {
    { "red", -20, 20 },   { "orange", 15, 35 }, { "yellow", 38, 65 }, { "green", 90, 150 },
    { "cyan", 160, 200 }, { "blue", 200, 280 }, { "neutral", 0, 0 },
};

bool inFamily(const QColor &colour, const QString &strFamily)
{
    if (strFamily == QLatin1String("neutral"))
        return colour.hsvSaturationF() <= 0.05;
    // A gray has no hue and Qt reports -1 for it, which would pass as red without this test.
    // Saturations between 0.05 and 0.1 belong to no family at all.
    if (colour.hsvSaturationF() < 0.1)
        return false;
    for (const Family &family : kFamilies) {
        if (strFamily == QLatin1String(family.pszName)) {
            // Hues far above the range are moved down one turn. For red the limit is 180 + 20 =
            // 200, so 350 becomes -10 and fits; for blue the limit is 460, so no hue is moved.
            const int nHue
                = colour.hsvHue() > 180 + family.nHueHigh ? colour.hsvHue() - 360 : colour.hsvHue();
            return nHue >= family.nHueLow && nHue <= family.nHueHigh;
        }
    }
    return false;
}

// Skips the row directly below the picture, where its frame runs. With a picture 293 high at y,
// the band starts at y + 294 and is one row shorter than the label height.
QImage labelBand(const QImage &sheet, const CPresetSheet &layout, int nIndex, const QSize &picture)
{
    return sheet.copy(layout.GetPictureX(nIndex), layout.GetPictureY(nIndex) + picture.height() + 1,
                      picture.width(), layout.GetLabelHeight() - 1);
}

} // namespace

class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and runs none of them if it fails, so they can
    // rely on m_sheet and m_picture.
    void initTestCase();
    void cellCentreHasThePresetsHue_data();
    void cellCentreHasThePresetsHue();
    void namesAreDrawnUnderThePictures();
    void optionsApplyToEveryCell();
    void paperLiesAroundTheCells_data();
    void paperLiesAroundTheCells();

private:
    QTemporaryDir m_dir;
    QImage m_sheet;
    QSize m_picture;
};

void TestSheet::initTestCase()
{
    const QString strPath = m_dir.filePath(QStringLiteral("presets.png"));
    const HeadlessResult result = runHeadless({ QStringLiteral("--sheet"), strPath });
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.err, QByteArray());

    int cx = 0;
    int cy = 0;
    // The run above had no --size, so the editor's preview size should be the size of each
    // picture.
    GetEditorPreviewSize(cx, cy);
    m_picture = QSize(cx, cy);
    m_sheet = readPicture(strPath);
    const CPresetSheet layout(cx, cy);
    QCOMPARE(m_sheet.size(), QSize(layout.GetWidth(), layout.GetHeight()));
}

void TestSheet::cellCentreHasThePresetsHue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("family");

    // Listed in the order of g_materialNames, seven to a line like the sheet. Too many entries
    // would not compile, but too few would leave null pointers at the end, so a new preset needs
    // its family added here.
    const char *const kExpected[kMaterialCount] = {
        "green",  "green",   "blue",    "red",     "red",     "cyan",    "yellow",
        "orange", "neutral", "orange",  "yellow",  "neutral", "neutral", "cyan",
        "green",  "red",     "neutral", "yellow",  "neutral", "cyan",    "green",
        "red",    "neutral", "yellow",  "neutral", "neutral", "red",     "blue",
    };
    for (int i = 0; i < kMaterialCount; ++i) {
        QTest::addRow("%s %s", static_cast<const char *>(g_materialNames[i]), kExpected[i])
            << i << QString::fromLatin1(kExpected[i]);
    }
}

void TestSheet::cellCentreHasThePresetsHue()
{
    QFETCH(int, index);
    QFETCH(QString, family);
    const CPresetSheet layout(m_picture.width(), m_picture.height());
    const int x = layout.GetPictureX(index);
    const int y = layout.GetPictureY(index);

    // Each cell is the scene on its gray, in table order, 7 to a row.
    QCOMPARE(y, layout.GetPictureY(index - index % 7));
    // The picture's first and last pixels are background, which shows that it starts and ends
    // where the layout puts it.
    QCOMPARE(m_sheet.pixel(x, y), qRgb(204, 204, 204));
    QCOMPARE(m_sheet.pixel(x + m_picture.width() - 1, y + m_picture.height() - 1),
             qRgb(204, 204, 204));
    const QColor centre = m_sheet.pixelColor(x + m_picture.width() / 2, y + m_picture.height() / 2);
    QVERIFY2(inFamily(centre, family), qPrintable(centre.name()));
}

void TestSheet::namesAreDrawnUnderThePictures()
{
    const CPresetSheet layout(m_picture.width(), m_picture.height());
    QSet<QByteArray> bands;
    for (int i = 0; i < kMaterialCount; ++i) {
        const QImage band = labelBand(m_sheet, layout, i, m_picture);
        int nInk = 0;
        for (int y = 0; y < band.height(); ++y) {
            // The paper's gray is about 250, so a value under 128 can only come from something
            // drawn on it.
            for (int x = 0; x < band.width(); ++x)
                nInk += qGray(band.pixel(x, y)) < 128 ? 1 : 0;
        }
        QVERIFY2(nInk > 20, g_materialNames[i]);
        // The bytes are copied into the set, as band is gone after this pass. Equal bands collapse
        // into one entry, so a name drawn under two pictures lowers the count checked below.
        bands.insert(
            QByteArray(reinterpret_cast<const char *>(band.constBits()), band.sizeInBytes()));
    }
    QCOMPARE(bands.size(), kMaterialCount);
}

void TestSheet::optionsApplyToEveryCell()
{
    const QString strPath = m_dir.filePath(QStringLiteral("small.png"));
    const HeadlessResult result = runHeadless(
        { QStringLiteral("--sheet"), strPath, QStringLiteral("--size"), QStringLiteral("90x80"),
          QStringLiteral("--background"), QStringLiteral("white"), QStringLiteral("--shape"),
          QStringLiteral("box") });
    QCOMPARE(result.nExitCode, 0);

    const QImage sheet = readPicture(strPath);
    const CPresetSheet layout(90, 80);
    QCOMPARE(sheet.size(), QSize(layout.GetWidth(), layout.GetHeight()));
    for (int i = 0; i < kMaterialCount; ++i) {
        const int x = layout.GetPictureX(i);
        const int y = layout.GetPictureY(i);
        QCOMPARE(sheet.pixel(x, y), qRgb(255, 255, 255));
        // The box fills the upper right of the centre, nothing lies below left of it.
        QVERIFY(sheet.pixel(x + 60, y + 25) != qRgb(255, 255, 255));
        // At 90x80 the centre is 45,40 and a unit is 30 pixels across and about 27 down. The box's
        // face covers roughly columns 45 to 74 and rows 13 to 39, which holds 60,25 but not 30,55.
        QCOMPARE(sheet.pixel(x + 30, y + 55), qRgb(255, 255, 255));
    }
}

void TestSheet::paperLiesAroundTheCells_data()
{
    QTest::addColumn<QSize>("picture");
    // A default QSize is invalid, and the test takes that as the sign to use the sheet from
    // initTestCase.
    QTest::newRow("the editor's preview") << QSize();
    QTest::newRow("small pictures, the gaps at their least") << QSize(60, 40);
    QTest::newRow("narrow and tall") << QSize(48, 200);
}

void TestSheet::paperLiesAroundTheCells()
{
    // Outside the framed pictures and the names' bands there is nothing but the paper: no
    // strip of the sheet is left as its memory held it.
    QFETCH(QSize, picture);
    QImage sheet = m_sheet;
    if (picture.isValid()) {
        const QString strPath = m_dir.filePath(QStringLiteral("paper.png"));
        const QString strSize = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
        const HeadlessResult result = runHeadless(
            { QStringLiteral("--sheet"), strPath, QStringLiteral("--size"), strSize });
        QCOMPARE(result.nExitCode, 0);
        sheet = readPicture(strPath);
    } else {
        // The layout below needs the real size, so the invalid one is replaced.
        picture = m_picture;
    }
    const CPresetSheet layout(picture.width(), picture.height());
    QCOMPARE(sheet.size(), QSize(layout.GetWidth(), layout.GetHeight()));
    // A mask with one bit for each pixel of the sheet: 1 where a cell may draw, 0 where only paper
    // is allowed.
    QImage cells(sheet.size(), QImage::Format_Mono);
    cells.fill(0);
    for (int i = 0; i < kMaterialCount; ++i) {
        const int x = layout.GetPictureX(i);
        const int y = layout.GetPictureY(i);
        // One pixel more on each side takes in the frame. A 60x40 picture at x,y marks columns x -
        // 1 to x + 60, and rows from y - 1 down to the end of its label band.
        for (int yCell = y - 1; yCell < y + picture.height() + layout.GetLabelHeight(); ++yCell) {
            for (int xCell = x - 1; xCell <= x + picture.width(); ++xCell)
                cells.setPixel(xCell, yCell, 1);
        }
    }
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            // pixelIndex gives the mask's bit itself, where pixel would give a colour from its
            // table. The paper has to match exactly, with no tolerance.
            if (cells.pixelIndex(x, y) == 0 && sheet.pixel(x, y) != qRgb(250, 250, 248))
                QFAIL(qPrintable(QStringLiteral("no paper at %1,%2").arg(x).arg(y)));
        }
    }
}

QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
