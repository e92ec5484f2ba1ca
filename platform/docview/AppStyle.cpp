#include "platform/docview/AppStyle_p.h"

#include "platform/window/Icon_p.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

AfxAppStyle::AfxAppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon AfxAppStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *pOption,
                                const QWidget *pWidget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, pOption, pWidget);
    // The pictures and sizes Qt's common style gives this arrow.
    const bool bRightToLeft
        = pOption ? pOption->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    const QString strStem = bRightToLeft
        ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
        : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
    return AfxIconFromPngs({ strStem + QStringLiteral("8.png"), strStem + QStringLiteral("16.png"),
                             strStem + QStringLiteral("32.png") });
}

void AfxAppStyle::drawPrimitive(PrimitiveElement eElement, const QStyleOption *pOption,
                                QPainter *pPainter, const QWidget *pWidget) const
{
    const auto *pFrame = qstyleoption_cast<const QStyleOptionFrame *>(pOption);
    // Only where the painter maps the panel's pixels one to one onto the device's, so that
    // the picture lands exactly where Fusion would have drawn.
    const QTransform transform = pPainter->deviceTransform();
    const qreal dRatio = pPainter->device() ? pPainter->device()->devicePixelRatioF() : 1.0;
    const QPointF corner = transform.map(QPointF(pOption->rect.topLeft()));
    const QSizeF device = QSizeF(pOption->rect.size()) * dRatio;
    const auto whole = [](qreal dValue) {
        return qFuzzyCompare(dValue, qreal(qRound(dValue)));
    };
    if (eElement != PE_PanelLineEdit || !pFrame || pOption->rect.isEmpty()
        || transform.type() > QTransform::TxScale || !qFuzzyCompare(transform.m11(), dRatio)
        || !qFuzzyCompare(transform.m22(), dRatio) || pPainter->opacity() < 1.0
        || !whole(corner.x() + 1.0) || !whole(corner.y() + 1.0) || !whole(device.width())
        || !whole(device.height())) {
        QProxyStyle::drawPrimitive(eElement, pOption, pPainter, pWidget);
        return;
    }
    const QPalette &palette = pOption->palette;
    const QString strKey = QStringLiteral("velto-panel-%1x%2-%3-%4-%5-%6-%7-%8")
                               .arg(pOption->rect.width())
                               .arg(pOption->rect.height())
                               .arg(uint(pOption->state))
                               .arg(palette.cacheKey())
                               .arg(int(palette.currentColorGroup()))
                               .arg(pFrame->lineWidth)
                               .arg(int(pOption->direction))
                               .arg(dRatio);
    QPixmap panel;
    if (!QPixmapCache::find(strKey, &panel)) {
        panel = QPixmap(device.toSize());
        panel.setDevicePixelRatio(dRatio);
        panel.fill(Qt::transparent);
        QStyleOptionFrame option(*pFrame);
        option.rect.moveTo(0, 0);
        QPainter painter(&panel);
        QProxyStyle::drawPrimitive(eElement, &option, &painter, pWidget);
        painter.end();
        QPixmapCache::insert(strKey, panel);
    }
    pPainter->drawPixmap(pOption->rect.topLeft(), panel);
}
