/*
 * Renders single pictures through --render and checks them by measuring pixels, with no stored
 * reference images. objectExtent finds the box around whatever stands out from the background, and
 * near compares its edges with positions worked out from the scene's geometry. The remaining tests
 * check the default size, that options change the picture, and that an existing file is replaced.
 * Each test reads the written file back from the shared temporary directory.
 */
#include "tests/support/HeadlessRun.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The pixels that differ from the background by more than a rounding step in any channel.
QRect objectExtent(const QImage &image, QRgb background)
{
    // Starts as a null rectangle, which a union ignores, so the first differing pixel sets the
    // extent. If nothing stands out it stays null, with width and height 0, and the size checks
    // fail.
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // On the gray of 204 a channel from 196 to 212 still counts as background.
            if (qAbs(qRed(pixel) - qRed(background)) > 8
                || qAbs(qGreen(pixel) - qGreen(background)) > 8
                || qAbs(qBlue(pixel) - qBlue(background)) > 8) {
                // QRect's right and bottom are inclusive, so an object whose last column is 249
                // gives right() == 249, not 250.
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

// Leaves two pixels either way for how an edge falls on the pixel grid: 198 to 202 pass for an
// expected 200.
bool near(int nValue, int nExpected) { return qAbs(nValue - nExpected) <= 2; }

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void sphereOnBackground_data();
    void sphereOnBackground();
    void boxAtZeroAngles();
    void defaultSizeIsThePreviewsSize();
    void optionsReachTheScene_data();
    void optionsReachTheScene();
    void replacesAnExistingFile();

private:
    QTemporaryDir m_dir;
};

void TestRender::sphereOnBackground_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<QRgb>("colour");

    QTest::newRow("gray") << QStringLiteral("gray") << qRgb(204, 204, 204);
    QTest::newRow("black") << QStringLiteral("black") << qRgb(0, 0, 0);
    QTest::newRow("white") << QStringLiteral("white") << qRgb(255, 255, 255);
}

void TestRender::sphereOnBackground()
{
    QFETCH(QString, background);
    QFETCH(QRgb, colour);
    const QString strPath = m_dir.filePath(background + QStringLiteral(".png"));

    // A wide picture stretches the square scene: the sphere of radius 1 in a volume of 3
    // is two thirds of each side.
    const HeadlessResult result
        = runHeadless({ QStringLiteral("--render"), QStringLiteral("EMERALD"), QStringLiteral("-o"),
                        strPath, QStringLiteral("--background"), background,
                        QStringLiteral("--size"), QStringLiteral("300x150") });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(result.err, QByteArray());
    const QImage image = readPicture(strPath);
    QCOMPARE(image.size(), QSize(300, 150));
    // The corners lie outside the sphere's extent, so they must hold the background exactly; 299
    // and 149 are the last column and row.
    for (const QPoint &corner : { QPoint(0, 0), QPoint(299, 0), QPoint(0, 149), QPoint(299, 149) })
        QCOMPARE(image.pixel(corner), colour);
    // Two thirds of 300x150 is 200x100. A sphere covering columns 50 to 249 and rows 25 to 124 has
    // its integer centre at 149,74, which near accepts for 150,75.
    const QRect extent = objectExtent(image, colour);
    QVERIFY2(near(extent.width(), 200) && near(extent.height(), 100),
             qPrintable(QStringLiteral("sphere %1 x %2").arg(extent.width()).arg(extent.height())));
    QVERIFY(near(extent.center().x(), 150) && near(extent.center().y(), 75));
    // Comparing the channels with each other checks the hue without fixing the exact shade that
    // the lighting gives.
    const QRgb centre = image.pixel(150, 75);
    QVERIFY2(qGreen(centre) > 2 * qRed(centre) && qGreen(centre) > 2 * qBlue(centre),
             "EMERALD is green where it faces the viewer");
}

void TestRender::boxAtZeroAngles()
{
    const QString strPath = m_dir.filePath(QStringLiteral("box.png"));

    // The preset is given by its number here, where other tests use a name.
    const HeadlessResult result = runHeadless(
        { QStringLiteral("--render"), QStringLiteral("0"), QStringLiteral("-o"), strPath,
          QStringLiteral("--shape"), QStringLiteral("box"), QStringLiteral("--angles"),
          QStringLiteral("0,0"), QStringLiteral("--size"), QStringLiteral("300x300") });

    QCOMPARE(result.nExitCode, 0);
    const QImage image = readPicture(strPath);
    // The z = 1 face towards the viewer: the corner at the origin in the centre, one unit
    // (a third of the picture) up and to the right.
    const QRect extent = objectExtent(image, qRgb(204, 204, 204));
    // The volume is 3 units wide, so one unit is 100 of the 300 pixels. From the centre at 150 the
    // face runs right to column 249 and, as y counts downwards, up from row 149 to row 50.
    QVERIFY2(near(extent.left(), 150) && near(extent.right(), 249) && near(extent.top(), 50)
                 && near(extent.bottom(), 149),
             qPrintable(QStringLiteral("box at %1,%2 to %3,%4")
                            .arg(extent.left())
                            .arg(extent.top())
                            .arg(extent.right())
                            .arg(extent.bottom())));
    // One face, one normal: the whole square has one colour.
    QCOMPARE(image.pixel(160, 60), image.pixel(240, 140));
}

// No --size is passed. The name is in lower case, unlike EMERALD in the sphere test, and has to be
// found all the same.
void TestRender::defaultSizeIsThePreviewsSize()
{
    const QString strPath = m_dir.filePath(QStringLiteral("default.png"));

    const HeadlessResult result = runHeadless(
        { QStringLiteral("--render"), QStringLiteral("ruby"), QStringLiteral("-o"), strPath });

    QCOMPARE(result.nExitCode, 0);
    QCOMPARE(readPicture(strPath).size(), QSize(286, 293));
}

void TestRender::optionsReachTheScene_data()
{
    QTest::addColumn<QStringList>("options");

    QTest::newRow("flat") << QStringList{ QStringLiteral("--shading"), QStringLiteral("flat") };
    QTest::newRow("surface") << QStringList{ QStringLiteral("--shape"), QStringLiteral("surface") };
    QTest::newRow("box turned") << QStringList{ QStringLiteral("--shape"), QStringLiteral("box"),
                                                QStringLiteral("--angles"),
                                                QStringLiteral("30,-45") };
}

// Shows only that the options have an effect, by comparing with a plain render of the same preset.
void TestRender::optionsReachTheScene()
{
    QFETCH(QStringList, options);
    const QString strPlain = m_dir.filePath(QStringLiteral("plain.png"));
    const QString strChanged = m_dir.filePath(QStringLiteral("changed.png"));

    QCOMPARE(runHeadless({ QStringLiteral("--render"), QStringLiteral("gold"), QStringLiteral("-o"),
                           strPlain })
                 .nExitCode,
             0);
    QCOMPARE(runHeadless(QStringList{ QStringLiteral("--render"), QStringLiteral("gold"),
                                      QStringLiteral("-o"), strChanged }
                         + options)
                 .nExitCode,
             0);

    const QImage plain = readPicture(strPlain);
    const QImage changed = readPicture(strChanged);
    // A null image differs from a real one, so without this check a picture that can't be read
    // would pass as a changed one.
    QVERIFY(!plain.isNull() && !changed.isNull());
    QVERIFY(plain != changed);
}

void TestRender::replacesAnExistingFile()
{
    const QString strPath = m_dir.filePath(QStringLiteral("replaced/old.png"));
    // A directory of its own keeps the other tests' pictures out of the listing at the end.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("replaced")));
    QFile old(strPath);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    // Closing flushes the bytes, so the old content is on disk before the run starts.
    old.close();

    const HeadlessResult result = runHeadless(
        { QStringLiteral("--render"), QStringLiteral("pearl"), QStringLiteral("-o"), strPath });

    QCOMPARE(result.nExitCode, 0);
    // The old bytes can't be decoded as an image, so a readable picture proves that the content
    // was replaced.
    QVERIFY(!readPicture(strPath).isNull());
    // Hidden files are listed too, so a temporary file left beside the picture would be noticed
    // even if its name began with a dot.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("replaced"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{ QStringLiteral("old.png") });
}

QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
