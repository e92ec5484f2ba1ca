/*
 * Holds AfxAppStyle to Qt's Fusion style by asking both for the same thing and comparing the
 * pixels. Icons must match exactly, while the edit panel and the scroll bar are painted into
 * images and may differ by one step in a colour channel. In those painting tests one AfxAppStyle
 * object draws twice against a single Fusion image, so that a picture taken from a cache is
 * checked as well as a fresh one. The data rows vary state, position and device pixel ratio, since
 * rounding at fractional scales is where a stored picture is likeliest to drift.
 */
#include "platform/docview/AppStyle_p.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

// The editor's style is Fusion; the one icon it reads itself must be the very icon Fusion
// gives, in every size and direction.
class TestAppStyle : public QObject
{
    Q_OBJECT

private slots:
    void extensionArrowIsFusions_data();
    void extensionArrowIsFusions();
    void otherIconsAreFusions();
    void editPanelIsFusions_data();
    void editPanelIsFusions();
    void scrollBarIsFusions_data();
    void scrollBarIsFusions();
};

namespace {

// The pixels of area that differ by more than one step in a channel between a and b.
int pixelsApart(const QImage &a, const QImage &b, const QRect &area)
{
    int nApart = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixelA = a.pixel(x, y);
            const QRgb pixelB = b.pixel(x, y);
            if (qAbs(qRed(pixelA) - qRed(pixelB)) > 1 || qAbs(qGreen(pixelA) - qGreen(pixelB)) > 1
                || qAbs(qBlue(pixelA) - qBlue(pixelB)) > 1)
                ++nApart;
        }
    }
    return nApart;
}

} // namespace

// The arrow points the other way in a right-to-left layout, so both directions are compared.
void TestAppStyle::extensionArrowIsFusions_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestAppStyle::extensionArrowIsFusions()
{
    QFETCH(Qt::LayoutDirection, direction);
    // QStyleFactory::create() hands over ownership, which the unique_ptr takes.
    const std::unique_ptr<QStyle> pFusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const AfxAppStyle style;
    QStyleOption option;
    // The direction reaches the styles through the option, so both must be given the same one.
    option.direction = direction;
    const QIcon expected
        = pFusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    // Without a size the loop below would compare nothing and the test would pass empty.
    QVERIFY(!expected.availableSizes().isEmpty());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    for (const QSize &size : expected.availableSizes())
        QCOMPARE(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
}

// Stands for the icons that AfxAppStyle does not read itself, with the warning icon as the sample,
// compared at one size.
void TestAppStyle::otherIconsAreFusions()
{
    const std::unique_ptr<QStyle> pFusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const AfxAppStyle style;
    const QIcon expected = pFusion->standardIcon(QStyle::SP_MessageBoxWarning);
    const QIcon icon = style.standardIcon(QStyle::SP_MessageBoxWarning);
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    QCOMPARE(icon.pixmap(32).toImage(), expected.pixmap(32).toImage());
}

void TestAppStyle::editPanelIsFusions_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QStyle::State>("state");
    QTest::addColumn<qreal>("ratio");

    const QStyle::State enabled = QStyle::State_Enabled;
    const QPoint corner(8, 6);
    // At scale 1 the box covers x from 8 to 69 and y from 6 to 25.
    QTest::newRow("a box of the form") << QSize(62, 20) << corner << enabled << 1.0;
    QTest::newRow("with the focus")
        << QSize(62, 20) << corner << (enabled | QStyle::State_HasFocus) << 1.0;
    QTest::newRow("disabled") << QSize(62, 20) << corner << QStyle::State(QStyle::State_None)
                              << 1.0;
    QTest::newRow("read-only") << QSize(62, 20) << corner << (enabled | QStyle::State_ReadOnly)
                               << 1.0;
    QTest::newRow("at scale 2") << QSize(62, 20) << corner << enabled << 2.0;
    QTest::newRow("at scale 3, focused")
        << QSize(62, 20) << corner << (enabled | QStyle::State_HasFocus) << 3.0;
    // The corner (8, 6) falls on whole device pixels here, at (12, 9), and the size becomes 93 by
    // 30.
    QTest::newRow("at scale 1.5") << QSize(62, 20) << corner << enabled << 1.5;
    // The odd numbers are deliberate: (7, 5) lands at (10.5, 7.5) and the size becomes 94.5 by
    // 31.5, so the edges fall between device pixels.
    QTest::newRow("at scale 1.5, between device pixels")
        << QSize(63, 21) << QPoint(7, 5) << enabled << 1.5;
}

// The panel put down from its picture, twice (drawn, then from the cache), is the panel that
// Fusion draws, on the window's own background, wherever the box stands.
void TestAppStyle::editPanelIsFusions()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, corner);
    QFETCH(QStyle::State, state);
    QFETCH(qreal, ratio);
    const std::unique_ptr<QStyle> pFusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const AfxAppStyle style;
    QStyleOptionFrame option;
    option.state = state;
    option.palette = pFusion->standardPalette();
    // The styles take their colours from the palette's current group, which does not follow the
    // state flags by itself. The two must agree, or a disabled box would be drawn in active
    // colours.
    option.palette.setCurrentColorGroup(state & QStyle::State_Enabled ? QPalette::Active
                                                                      : QPalette::Disabled);
    // A width above zero makes the panel draw its frame as well as its filling.
    option.lineWidth = 1;
    option.rect = QRect(corner, size);
    // Paints the panel into a new image with the given style. The image is 90 by 40 in logical
    // units, 135 by 60 pixels at scale 1.5, which leaves a margin around the box.
    const auto draw = [&](const QStyle &drawing) {
        QImage image((QSizeF(90, 40) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is made, so that the painter works in logical units and the
        // option's rectangle needs no scaling.
        image.setDevicePixelRatio(ratio);
        image.fill(option.palette.window().color());
        QPainter painter(&image);
        drawing.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
        return image;
    };
    const QImage expected = draw(*pFusion);
    for (int nTurn = 0; nTurn < 2; ++nTurn) {
        const QImage image = draw(style);
        // The whole image is compared and not just the box, so paint that strays into the margin
        // counts too.
        QCOMPARE(pixelsApart(image, expected, image.rect()), 0);
    }
}

void TestAppStyle::scrollBarIsFusions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStyle::State>("state");
    QTest::addColumn<int>("active");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("corner");

    // State_Horizontal goes with the horizontal rows; the upright rows leave it out and pass
    // Qt::Vertical, so that state and orientation agree.
    const QStyle::State enabled = QStyle::State_Enabled | QStyle::State_Horizontal;
    // Sunken alone does not tell which part is held; the "active" column names it.
    const QStyle::State pressed = enabled | QStyle::State_Sunken;
    const int none = QStyle::SC_None;
    const Qt::Orientation across = Qt::Horizontal;
    QTest::newRow("a slider of the form") << 29 << enabled << none << across << 1.0 << QPoint(7, 5);
    QTest::newRow("at its minimum") << 0 << enabled << none << across << 1.0 << QPoint(7, 5);
    QTest::newRow("at its maximum") << 100 << enabled << none << across << 1.0 << QPoint(7, 5);
    QTest::newRow("right arrow held")
        << 30 << pressed << int(QStyle::SC_ScrollBarAddLine) << across << 1.0 << QPoint(7, 5);
    // An arrow that can move the slider no further is still drawn as held, and has to match there
    // too.
    QTest::newRow("left arrow held at the minimum")
        << 0 << pressed << int(QStyle::SC_ScrollBarSubLine) << across << 1.0 << QPoint(7, 5);
    QTest::newRow("slider under the pointer")
        << 50 << (enabled | QStyle::State_MouseOver) << int(QStyle::SC_ScrollBarSlider) << across
        << 1.0 << QPoint(7, 5);
    QTest::newRow("slider dragged")
        << 50 << pressed << int(QStyle::SC_ScrollBarSlider) << across << 1.0 << QPoint(7, 5);
    QTest::newRow("disabled") << 40 << QStyle::State(QStyle::State_Horizontal) << none << across
                              << 1.0 << QPoint(7, 5);
    QTest::newRow("at scale 2") << 77 << enabled << none << across << 2.0 << QPoint(7, 5);
    QTest::newRow("at scale 3, arrow held")
        << 51 << pressed << int(QStyle::SC_ScrollBarAddLine) << across << 3.0 << QPoint(7, 5);
    QTest::newRow("at scale 1.5") << 33 << enabled << none << across << 1.5 << QPoint(7, 5);
    QTest::newRow("at scale 1.5, an odd step")
        << 34 << enabled << none << across << 1.5 << QPoint(7, 5);
    QTest::newRow("upright") << 60 << QStyle::State(QStyle::State_Enabled) << none << Qt::Vertical
                             << 1.0 << QPoint(7, 5);
    // Upright bars get a second scale because their pictures have the other shape, 16 by 132.
    QTest::newRow("upright at scale 2") << 15 << QStyle::State(QStyle::State_Enabled) << none
                                        << Qt::Vertical << 2.0 << QPoint(7, 5);
    // Where the form's sliders stand, the gradients' rounding can fall a step apart.
    QTest::newRow("where a bar of the form stands")
        << 7 << enabled << none << across << 2.0 << QPoint(317, 88);
    QTest::newRow("where a bar of the form stands, at scale 3")
        << 7 << enabled << none << across << 3.0 << QPoint(317, 129);
}

// The bar put down from its pictures, twice (drawn, then from the cache), is within one step
// per channel of the bar Fusion draws, with its slider wherever the position puts it.
void TestAppStyle::scrollBarIsFusions()
{
    QFETCH(int, position);
    QFETCH(QStyle::State, state);
    QFETCH(int, active);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, corner);
    const std::unique_ptr<QStyle> pFusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const AfxAppStyle style;
    QStyleOptionSlider option;
    option.state = state;
    option.palette = pFusion->standardPalette();
    // As for the edit panel, the colour group has to follow the enabled flag.
    option.palette.setCurrentColorGroup(state & QStyle::State_Enabled ? QPalette::Active
                                                                      : QPalette::Disabled);
    option.orientation = orientation;
    // Fixes the range at 0 to 100, so the rows' positions 0 and 100 are its two ends. The page
    // step takes part in the slider's length.
    option.minimum = 0;
    option.maximum = 100;
    option.pageStep = 10;
    option.singleStep = 1;
    option.sliderPosition = position;
    option.sliderValue = position;
    option.subControls = QStyle::SC_All;
    // The column holds a plain int, which is turned back into the flag type here.
    option.activeSubControls = QStyle::SubControls(active);
    const QSize size = orientation == Qt::Horizontal ? QSize(132, 16) : QSize(16, 132);
    // Fusion places the parts from the bar's own origin, as a bar's paint gives it; the form
    // puts the bar where it stands.
    option.rect = QRect(QPoint(0, 0), size);
    // Paints the bar at its place on the form. The 150 units past the corner hold the bar's 132 in
    // either orientation and leave 18 over; for the corner (7, 5) at scale 2 the image is 314 by
    // 310 pixels.
    const auto draw = [&](const QStyle &drawing) {
        const QSize whole(corner.x() + 150, corner.y() + 150);
        QImage image((QSizeF(whole) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(option.palette.window().color());
        QPainter painter(&image);
        painter.translate(corner);
        drawing.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
        return image;
    };
    // Fusion's slider reaches a pixel past the bar, where a bar's own paint never shows.
    const QRect device((QPointF(corner) * ratio).toPoint(), (QSizeF(size) * ratio).toSize());
    const QImage expected = draw(*pFusion);
    // Both turns use the same style object and option, so the second can be served from what the
    // first stored.
    for (int nTurn = 0; nTurn < 2; ++nTurn) {
        const QImage image = draw(style);
        QCOMPARE(pixelsApart(image, expected, device), 0);
    }
}

// Creates the QApplication that styles, icons and pixmaps depend on before the tests run.
QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
