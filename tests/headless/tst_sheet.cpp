/*
 * Runs velto's --sheet option as a child process and compares the PNG it writes with the positions
 * CPresetSheet gives for the same picture size. initTestCase renders the preset sheet once, at the
 * editor's preview size, into m_sheet, which the tests of hues, names and paper then read. The
 * tests of options, of other sizes and of libraries start runs of their own and write into the
 * same temporary folder. libraryGrid starts no child: it asks ChooseLibrarySheet for a grid and
 * measures the layout that results.
 */
#include "tests/support/AwkwardLibrary.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"

#include "materials/MaterialTable.h"
#include "render/PresetSheet.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hue ranges in degrees; "neutral" is a gray of any lightness.
struct Family
{
    const char *pszName;
    int nHueLow;
    int nHueHigh;
};

// Neighbouring ranges may overlap or touch: a hue of 17 passes as red and as orange, 200 as cyan
// and as blue. The zeros of neutral are not compared, since inFamily decides that family by
// saturation before it gets to this table.
const Family kFamilies[] = {
    { "red", -20, 20 },   { "orange", 15, 35 }, { "yellow", 38, 65 }, { "green", 90, 150 },
    { "cyan", 160, 200 }, { "blue", 200, 280 }, { "neutral", 0, 0 },
};

// Saturation is tested first because the hue of a near-gray means little: neutral takes 0.05 and
// below, the coloured families need at least 0.1, and a colour between the two, say 0.07, belongs
// to no family. A name missing from the table gives false, so a misspelt family fails its row.
bool inFamily(const QColor &colour, const QString &strFamily)
{
    if (strFamily == QLatin1String("neutral"))
        return colour.hsvSaturationF() <= 0.05;
    if (colour.hsvSaturationF() < 0.1)
        return false;
    for (const Family &family : kFamilies) {
        if (strFamily == QLatin1String(family.pszName)) {
            // Brings hues from the top of the circle below zero, to match a range that starts
            // there. For red, with a high end of 20, anything above 200 is folded: 350 becomes -10
            // and lies within -20 to 20. Blue's threshold would be 460, so its hues stay as they
            // are.
            const int nHue
                = colour.hsvHue() > 180 + family.nHueHigh ? colour.hsvHue() - 360 : colour.hsvHue();
            return nHue >= family.nHueLow && nHue <= family.nHueHigh;
        }
    }
    return false;
}

QImage labelBand(const QImage &sheet, const CPresetSheet &layout, int nIndex, const QSize &picture)
{
    // The row directly under the picture belongs to its frame, not to the name. The copy therefore
    // starts one row further down and is one row shorter than the label's height, so that the
    // frame is not counted as ink.
    return sheet.copy(layout.GetPictureX(nIndex), layout.GetPictureY(nIndex) + picture.height() + 1,
                      picture.width(), layout.GetLabelHeight() - 1);
}

} // namespace

class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellCentreHasThePresetsHue_data();
    void cellCentreHasThePresetsHue();
    void namesAreDrawnUnderThePictures();
    void optionsApplyToEveryCell();
    void paperLiesAroundTheCells_data();
    void paperLiesAroundTheCells();
    void librarySheetIsItsCellsDrawnOneByOne();
    void libraryGrid_data();
    void libraryGrid();
    void libraryTooLargeIsRefused_data();
    void libraryTooLargeIsRefused();

private:
    QTemporaryDir m_dir;
    QImage m_sheet;
    QSize m_picture;
};

// Qt Test runs this slot before the others and runs none of them if it fails, so they may rely on
// m_sheet having the layout's size and on m_picture being set.
void TestSheet::initTestCase()
{
    const QString strPath = m_dir.filePath(QStringLiteral("presets.png"));
    const HeadlessResult result = runHeadless({ QStringLiteral("--sheet"), strPath });
    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.err, QByteArray());

    int cx = 0;
    int cy = 0;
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

    // One family per entry of g_materialNames, in that table's order: a material added or moved
    // there needs the same change here. Seven entries to a line follow the sheet's seven columns,
    // so the lines read like its rows.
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
            for (int x = 0; x < band.width(); ++x)
                nInk += qGray(band.pixel(x, y)) < 128 ? 1 : 0;
        }
        QVERIFY2(nInk > 20, g_materialNames[i]);
        // The raw bytes of each band go into a set, where two equal bands would merge and leave
        // fewer entries than materials. That catches one name drawn under several pictures, which
        // the count of ink alone would pass.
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
    // Both probes lie 15 pixels off the centre (45,40) of a 90x80 picture in each direction:
    // (60,25) up and to the right, (30,55) down and to the left. Another size above needs other
    // offsets here.
    for (int i = 0; i < kMaterialCount; ++i) {
        const int x = layout.GetPictureX(i);
        const int y = layout.GetPictureY(i);
        QCOMPARE(sheet.pixel(x, y), qRgb(255, 255, 255));
        // The box fills the upper right of the centre, nothing lies below left of it.
        QVERIFY(sheet.pixel(x + 60, y + 25) != qRgb(255, 255, 255));
        QCOMPARE(sheet.pixel(x + 30, y + 55), qRgb(255, 255, 255));
    }
}

void TestSheet::paperLiesAroundTheCells_data()
{
    QTest::addColumn<QSize>("picture");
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
        picture = m_picture;
    }
    const CPresetSheet layout(picture.width(), picture.height());
    QCOMPARE(sheet.size(), QSize(layout.GetWidth(), layout.GetHeight()));
    // One bit per pixel of the sheet, set where a cell may draw. With the cells marked first, the
    // final pass looks at each pixel once and covers margins and gaps alike.
    QImage cells(sheet.size(), QImage::Format_Mono);
    cells.fill(0);
    for (int i = 0; i < kMaterialCount; ++i) {
        const int x = layout.GetPictureX(i);
        const int y = layout.GetPictureY(i);
        // A cell takes in the one-pixel frame around the picture and the label under it. For 60x40
        // the columns run from x - 1 to x + 60, 62 in all, and the rows from y - 1 to one less
        // than y + 40 plus the label's height.
        for (int yCell = y - 1; yCell < y + picture.height() + layout.GetLabelHeight(); ++yCell) {
            for (int xCell = x - 1; xCell <= x + picture.width(); ++xCell)
                cells.setPixel(xCell, yCell, 1);
        }
    }
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (cells.pixelIndex(x, y) == 0 && sheet.pixel(x, y) != qRgb(250, 250, 248))
                QFAIL(qPrintable(QStringLiteral("no paper at %1,%2").arg(x).arg(y)));
        }
    }
}

// Five materials of a library: each cell is the picture --render draws of that material,
// pixel for pixel, the grid 3 by 2, the cell no material takes is paper.
void TestSheet::librarySheetIsItsCellsDrawnOneByOne()
{
    const QString strLibrary = m_dir.filePath(QStringLiteral("five.json"));
    QJsonArray library = QJsonDocument::fromJson(awkwardLibraryJson()).array();
    // Cell i is paired with awkwardMaterials().at(i) further down, so the library is cut at its
    // end: the first five keep their places.
    while (library.size() > 5)
        library.removeLast();
    QVERIFY(writeFile(strLibrary, QJsonDocument(library).toJson()));
    const QStringList picture
        = { QStringLiteral("--size"),  QStringLiteral("80x70"),    QStringLiteral("--shape"),
            QStringLiteral("surface"), QStringLiteral("--angles"), QStringLiteral("30,20") };
    const QString strSheet = m_dir.filePath(QStringLiteral("five.png"));
    const HeadlessResult result = runHeadless(
        QStringList{ QStringLiteral("--sheet"), strSheet, QStringLiteral("--from"), strLibrary }
        + picture);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.nExitCode, 0);
    const QImage sheet = readPicture(strSheet);
    const CPresetSheet layout(80, 70, 5, 3);
    QCOMPARE(sheet.size(), QSize(layout.GetWidth(), layout.GetHeight()));

    const QList<AwkwardMaterial> materials = awkwardMaterials();
    for (int i = 0; i < 5; ++i) {
        const QString strCell = m_dir.filePath(QStringLiteral("cell.png"));
        const HeadlessResult cell
            = runHeadless(QStringList{ QStringLiteral("--render"), QStringLiteral("--from"),
                                       strLibrary, QStringLiteral("--material"),
                                       materials.at(i).strName, QStringLiteral("-o"), strCell }
                          + picture);
        QCOMPARE(cell.nExitCode, 0);
        QCOMPARE(sheet.copy(layout.GetPictureX(i), layout.GetPictureY(i), 80, 70),
                 readPicture(strCell));
        const QImage band = labelBand(sheet, layout, i, QSize(80, 70));
        int nInk = 0;
        for (int y = 0; y < band.height(); ++y) {
            for (int x = 0; x < band.width(); ++x)
                nInk += band.pixel(x, y) != qRgb(250, 250, 248) ? 1 : 0;
        }
        QVERIFY2(nInk > 10, qPrintable(materials.at(i).strName));
    }
    // Index 5 is the sixth place of the 3 by 2 grid. The copy starts one pixel further out, and 82
    // is 80 plus the two frame columns, so a frame or a label drawn for the missing material would
    // be found as well.
    const QImage empty = sheet.copy(layout.GetPictureX(5) - 1, layout.GetPictureY(5) - 1, 82,
                                    70 + layout.GetLabelHeight() + 1);
    for (int y = 0; y < empty.height(); ++y) {
        for (int x = 0; x < empty.width(); ++x)
            QCOMPARE(empty.pixel(x, y), qRgb(250, 250, 248));
    }
}

void TestSheet::libraryGrid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("start"); // the pictures' size asked for, or the editor's
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("picture"); // the pictures' size chosen

    int cx = 0;
    int cy = 0;
    GetEditorPreviewSize(cx, cy);
    const QSize editor(cx, cy);
    // The rows follow from count and columns: 5 in 3 columns make 2 rows, 28 in 6 make 5 with two
    // places left over, and 1000 in 34 make 30.
    QTest::newRow("one") << 1 << editor << true << 1 << editor;
    QTest::newRow("two side by side") << 2 << editor << true << 2 << editor;
    QTest::newRow("five, three columns") << 5 << editor << true << 3 << editor;
    QTest::newRow("the presets' count, as a library") << 28 << editor << true << 6 << editor;
    QTest::newRow("wide pictures, more rows")
        << 12 << QSize(400, 100) << false << 2 << QSize(400, 100);
    QTest::newRow("tall pictures, more columns")
        << 10 << QSize(50, 300) << false << 10 << QSize(50, 300);
    QTest::newRow("too many for the editor's size: they shrink")
        << 1000 << editor << true << 34 << QSize(224, 229);
    QTest::newRow("the most at the least size") << 10800 << editor << true << 120 << QSize(64, 66);
}

// The grid for a count: its sheet as near square as the pictures' shape allows, within
// 8192x8192, the pictures shrinking to fit only where no size was asked for.
void TestSheet::libraryGrid()
{
    QFETCH(int, count);
    QFETCH(QSize, start);
    QFETCH(bool, shrink);
    QFETCH(int, columns);
    QFETCH(QSize, picture);

    const LibrarySheetGrid grid = ChooseLibrarySheet(count, shrink, start.width(), start.height());
    QVERIFY2(grid.Fits(), grid.Refusal().c_str());
    QCOMPARE(grid.Columns(), columns);
    const int cx = grid.PictureWidth();
    const int cy = grid.PictureHeight();
    QCOMPARE(QSize(cx, cy), picture);
    const CPresetSheet sheet(cx, cy, count, grid.Columns());
    QVERIFY(sheet.GetWidth() <= 8192 && sheet.GetHeight() <= 8192);
    // Shrunk no further than it takes: a pixel wider, in the same shape, fits no grid.
    if (picture != start) {
        // shrink is false in this call, as the function could otherwise choose a smaller size
        // again and report a fit. The height comes from the starting shape, rounded, and not from
        // the chosen picture, whose own rounding would add up.
        const int cxWider = cx + 1;
        const int cyWider = qRound(double(cxWider) * start.height() / start.width());
        const LibrarySheetGrid wider = ChooseLibrarySheet(count, false, cxWider, cyWider);
        QVERIFY(!wider.Fits());
        QVERIFY(!wider.Refusal().empty());
    }
}

void TestSheet::libraryTooLargeIsRefused_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<QByteArray>("message"); // after "velto: FILE: "

    QTest::newRow("more than the least pictures hold")
        << 10801 << QStringList()
        << QByteArray("10801 materials need pictures smaller than 64x66 to fit a sheet within "
                      "8192x8192: at most 10800 fit");
    QTest::newRow("an explicit size too large for the count")
        << 400 << QStringList{ QStringLiteral("--size"), QStringLiteral("500x500") }
        << QByteArray("--size 500x500 makes a sheet of 11576x10840 for 400 materials, above "
                      "8192x8192: at most 210 fit");
}

// Status 2, one line that says how many fit, none of the materials' notes, no picture
// written.
void TestSheet::libraryTooLargeIsRefused()
{
    QFETCH(int, count);
    QFETCH(QStringList, size);
    QFETCH(QByteArray, message);

    QByteArray library;
    for (int i = 0; i < count; ++i)
        library += "newmtl m" + QByteArray::number(i) + "\nKd 1 1 1\nNs 1\n";
    const QString strLibrary = m_dir.filePath(QStringLiteral("many.mtl"));
    QVERIFY(writeFile(strLibrary, library));
    const QString strSheet = m_dir.filePath(QStringLiteral("many.png"));
    const HeadlessResult result = runHeadless(
        QStringList{ QStringLiteral("--sheet"), strSheet, QStringLiteral("--from"), strLibrary }
        + size);
    QCOMPARE(result.err, "velto: " + QFile::encodeName(strLibrary) + ": " + message + "\n");
    QCOMPARE(result.nExitCode, 2);
    QVERIFY(!QFile::exists(strSheet));
}

// Builds a main with a QCoreApplication, so no display is needed; QImage works without a
// QGuiApplication. The moc file is included because the class with Q_OBJECT is defined in this
// source.
QTEST_GUILESS_MAIN(TestSheet)
#include "tst_sheet.moc"
