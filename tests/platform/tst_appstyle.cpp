#include "platform/docview/AppStyle_p.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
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

QTEST_MAIN(TestAppStyle)
#include "tst_appstyle.moc"
