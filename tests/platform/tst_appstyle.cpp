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
};

void TestAppStyle::extensionArrowIsFusions_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void TestAppStyle::extensionArrowIsFusions()
{
    QFETCH(Qt::LayoutDirection, direction);
    const std::unique_ptr<QStyle> pFusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const AfxAppStyle style;
    QStyleOption option;
    option.direction = direction;
    const QIcon expected
        = pFusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
    QVERIFY(!expected.availableSizes().isEmpty());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    for (const QSize &size : expected.availableSizes())
        QCOMPARE(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
}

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
    QTest::newRow("at scale 1.5") << QSize(62, 20) << corner << enabled << 1.5;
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
    option.palette.setCurrentColorGroup(state & QStyle::State_Enabled ? QPalette::Active
                                                                      : QPalette::Disabled);
    option.lineWidth = 1;
    option.rect = QRect(corner, size);
    const auto draw = [&](const QStyle &drawing) {
        QImage image((QSizeF(90, 40) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(option.palette.window().color());
        QPainter painter(&image);
        drawing.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
        return image;
    };
    const QImage expected = draw(*pFusion);
    for (int nTurn = 0; nTurn < 2; ++nTurn) {
        const QImage image = draw(style);
        int nApart = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) > 1 || qAbs(qGreen(a) - qGreen(b)) > 1
                    || qAbs(qBlue(a) - qBlue(b)) > 1)
                    ++nApart;
            }
        }
        QCOMPARE(nApart, 0);
    }
}

QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
