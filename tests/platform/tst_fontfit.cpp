/*
 * Checks AfxFitFont by brute force: for many room widths it measures the text itself and proves
 * that no wider stretch would have done. The measuring helper and the font maker serve both tests,
 * so the fitting and the check start from the same font. The second test covers the inputs for
 * which the font must come back unchanged.
 */
#include "platform/window/FontFit_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

namespace {

// Gives the width in pixels of the widest text, or 0 for an empty list. The font is taken by
// value, so stretching it here leaves the caller's font alone.
int widestAt(QFont font, int nStretch, const QStringList &texts)
{
    // At 100 the font stays as it came, so the full width is measured on the very font that
    // AfxFitFont receives.
    if (nStretch != 100)
        font.setStretch(nStretch);
    const QFontMetrics metrics(font);
    int nWidest = 0;
    for (const QString &strText : texts)
        nWidest = qMax(nWidest, metrics.horizontalAdvance(strText));
    return nWidest;
}

QFont formFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

} // namespace

// The narrowed font is the widest stretch below the proportional guess that fits: every
// stretch between the two is too wide, whatever order the fitting tries them in.
class TestFontFit : public QObject
{
    Q_OBJECT

private slots:
    void widestStretchThatFits_data();
    void widestStretchThatFits();
    void fontThatFitsOrNoRoomIsKept();
};

void TestFontFit::widestStretchThatFits_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one long line") << QStringList{ QStringLiteral(
        "Copy this to your application (right click for edit-menu)") };
    QTest::newRow("short line") << QStringList{ QStringLiteral("Right-click above") };
    QTest::newRow("lines of a block")
        << QStringList{ QStringLiteral("ambient: 0.5 , 0.5 , 0.5 , 1.0"),
                        QStringLiteral("diffuse:   1.0 , 1.0 , 1.0 , 1.0  ( OpenGL default)"),
                        QStringLiteral("specular:1.0 , 1.0 , 1.0 , 1.0  ( OpenGL default)") };
}

void TestFontFit::widestStretchThatFits()
{
    QFETCH(QStringList, texts);
    const QFont font = formFont();
    const int nWidest = widestAt(font, 100, texts);
    // From one pixel short down to rooms no stretch of at least half the width fits.
    for (int nRoom = nWidest - 1; nRoom * 100 / nWidest >= 50; --nRoom) {
        // The division rounds down: with a widest line of 200 pixels, a room of 199 gives 99 and a
        // room of 150 gives 75.
        const int nGuess = qMin(99, nRoom * 100 / nWidest);
        const int nStretch = AfxFitFont(font, texts, nRoom).stretch();
        QVERIFY2(nStretch >= 50 && nStretch <= nGuess, qPrintable(QString::number(nRoom)));
        const bool bFits = widestAt(font, nStretch, texts) <= nRoom;
        // 50 is the floor, so it is accepted even when the text is still too wide at that stretch.
        QVERIFY2(bFits || nStretch == 50, qPrintable(QString::number(nRoom)));
        // When the result equals the guess there is nothing between them and this loop does not
        // run.
        for (int nWider = nStretch + 1; nWider <= nGuess; ++nWider)
            QVERIFY2(widestAt(font, nWider, texts) > nRoom,
                     qPrintable(QStringLiteral("room %1: %2 fits, %3 taken")
                                    .arg(nRoom)
                                    .arg(nWider)
                                    .arg(nStretch)));
    }
}

void TestFontFit::fontThatFitsOrNoRoomIsKept()
{
    const QFont font = formFont();
    const QStringList texts{ QStringLiteral("Right-click above to change testimage") };
    const int nWidest = widestAt(font, 100, texts);
    // A room exactly as wide as the text already counts as fitting, while zero and negative rooms
    // count as no room at all.
    QCOMPARE(AfxFitFont(font, texts, nWidest), font);
    QCOMPARE(AfxFitFont(font, texts, 0), font);
    QCOMPARE(AfxFitFont(font, texts, -5), font);
    // Below half the width nothing is narrowed.
    QCOMPARE(AfxFitFont(font, texts, nWidest / 3), font);
}

QTEST_MAIN(TestFontFit)
#include "tst_fontfit.moc"
