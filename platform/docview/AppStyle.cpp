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
    // The option's direction goes before the application's, which counts only when no option is
    // given. For a right-to-left layout the second file is toolbar-ext-h-rtl-16.png, otherwise
    // toolbar-ext-h-16.png.
    const QString strStem = bRightToLeft
        ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
        : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-");
    return AfxIconFromPngs({ strStem + QStringLiteral("8.png"), strStem + QStringLiteral("16.png"),
                             strStem + QStringLiteral("32.png") });
}

namespace {

// Whether the painter puts rect's pixels one to one onto whole device pixels, so that a
// picture drawn of it lands exactly where Fusion would have drawn.
bool mapsOntoDevicePixels(const QPainter *pPainter, const QRect &rect, qreal dRatio)
{
    const QTransform transform = pPainter->deviceTransform();
    const QPointF corner = transform.map(QPointF(rect.topLeft()));
    const QSizeF device = QSizeF(rect.size()) * dRatio;
    const auto whole = [](qreal dValue) {
        return qFuzzyCompare(dValue, qreal(qRound(dValue)));
    };
    return !rect.isEmpty() && transform.type() <= QTransform::TxScale
        && qFuzzyCompare(transform.m11(), dRatio) && qFuzzyCompare(transform.m22(), dRatio)
        && pPainter->opacity() >= 1.0 && whole(corner.x() + 1.0) && whole(corner.y() + 1.0)
        && whole(device.width()) && whole(device.height());
}

qreal deviceRatio(const QPainter *pPainter)
{
    return pPainter->device() ? pPainter->device()->devicePixelRatioF() : 1.0;
}

} // namespace

void AfxAppStyle::drawPrimitive(PrimitiveElement eElement, const QStyleOption *pOption,
                                QPainter *pPainter, const QWidget *pWidget) const
{
    const auto *pFrame = qstyleoption_cast<const QStyleOptionFrame *>(pOption);
    const qreal dRatio = deviceRatio(pPainter);
    const QSizeF device = QSizeF(pOption->rect.size()) * dRatio;
    if (eElement != PE_PanelLineEdit || !pFrame
        || !mapsOntoDevicePixels(pPainter, pOption->rect, dRatio)) {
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

void AfxAppStyle::drawComplexControl(ComplexControl eControl, const QStyleOptionComplex *pOption,
                                     QPainter *pPainter, const QWidget *pWidget) const
{
    const auto *pBar = qstyleoption_cast<const QStyleOptionSlider *>(pOption);
    if (eControl != CC_ScrollBar || !pBar || !drawScrollBarFromPictures(*pBar, pPainter, pWidget))
        QProxyStyle::drawComplexControl(eControl, pOption, pPainter, pWidget);
}

// A bar is its groove, its slider and its two arrow buttons, drawn by Fusion in that order.
// Only the slider's place changes as the bar is worked, and Fusion shades the slider across
// the bar, not along it: so each part is drawn once for each size, state and palette, the
// slider where the bar's minimum puts it, and put down from its picture afterwards, the
// slider moved along the bar to where it stands. Fusion's stroked outlines were most of what
// a bar's repaint cost after a step.
bool AfxAppStyle::drawScrollBarFromPictures(const QStyleOptionSlider &bar, QPainter *pPainter,
                                            const QWidget *pWidget) const
{
    constexpr SubControls kDrawn
        = SC_ScrollBarGroove | SC_ScrollBarSlider | SC_ScrollBarSubLine | SC_ScrollBarAddLine;
    const qreal dRatio = deviceRatio(pPainter);
    // Fusion places the parts from the origin, where a bar's own paint has its rectangle.
    // Qt's painter lays Fusion's one-pixel lines differently at an odd ratio where the bar
    // stands at the device's origin: each picture is drawn a pixel in from its corner, as a bar
    // is drawn inside its window, which is whole device pixels at a whole ratio only; a bar at
    // the device's origin, or at another ratio, is left to Fusion.
    const QPointF origin = pPainter->deviceTransform().map(QPointF(0.0, 0.0));
    if ((bar.subControls & kDrawn) != kDrawn || bar.rect.topLeft() != QPoint(0, 0)
        || !mapsOntoDevicePixels(pPainter, bar.rect, dRatio)
        || !qFuzzyCompare(dRatio, qreal(qRound(dRatio))) || qFuzzyIsNull(origin.x())
        || qFuzzyIsNull(origin.y()) || proxy()->styleHint(SH_ScrollBar_Transient, &bar, pWidget))
        return false;
    QStyleOptionSlider first(bar);
    first.sliderPosition = first.minimum;
    first.sliderValue = first.minimum;
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, pWidget);
    const QRect firstSlider
        = proxy()->subControlRect(CC_ScrollBar, &first, SC_ScrollBarSlider, pWidget);
    // At a whole ratio the slider moves by whole device pixels.
    const QPoint shift = slider.topLeft() - firstSlider.topLeft();
    const bool bHorizontal = bar.orientation == Qt::Horizontal;
    if (slider.size() != firstSlider.size() || (bHorizontal ? shift.y() : shift.x()) != 0)
        return false;

    const QPalette &palette = bar.palette;
    const QString strKey = QStringLiteral("velto-bar-%1x%2-%3-%4-%5-%6-%7-%8-%9")
                               .arg(bar.rect.width())
                               .arg(bar.rect.height())
                               .arg(uint(bar.state))
                               .arg(uint(bar.activeSubControls))
                               .arg(palette.cacheKey())
                               .arg(int(palette.currentColorGroup()))
                               .arg(int(bar.direction))
                               .arg(int(bar.orientation))
                               .arg(dRatio);
    const QPoint inset(1, 1);
    const QSize device = (QSizeF(bar.rect.size() + QSize(1, 1)) * dRatio).toSize();
    const auto picture
        = [&](const QString &strPart, const QStyleOptionSlider &option, SubControls parts) {
              const QString strPartKey = strKey + strPart;
              QPixmap pixmap;
              if (!QPixmapCache::find(strPartKey, &pixmap)) {
                  pixmap = QPixmap(device);
                  pixmap.setDevicePixelRatio(dRatio);
                  pixmap.fill(Qt::transparent);
                  QStyleOptionSlider part(option);
                  part.subControls = parts;
                  QPainter painter(&pixmap);
                  painter.translate(inset);
                  QProxyStyle::drawComplexControl(CC_ScrollBar, &part, &painter, pWidget);
                  painter.end();
                  QPixmapCache::insert(strPartKey, pixmap);
              }
              return pixmap;
          };
    // The slider's length is part of its picture's name: the range and the page give it.
    const QPixmap groove = picture(QStringLiteral("-groove"), bar, SC_ScrollBarGroove);
    const QPixmap sliderPicture
        = picture(QStringLiteral("-slider-%1").arg(bHorizontal ? slider.width() : slider.height()),
                  first, SC_ScrollBarSlider);
    const QPixmap arrows
        = picture(QStringLiteral("-arrows"), bar, SC_ScrollBarSubLine | SC_ScrollBarAddLine);
    pPainter->save();
    pPainter->setClipRect(bar.rect, Qt::IntersectClip);
    pPainter->drawPixmap(bar.rect.topLeft() - inset, groove);
    pPainter->drawPixmap(bar.rect.topLeft() - inset + shift, sliderPicture);
    pPainter->drawPixmap(bar.rect.topLeft() - inset, arrows);
    pPainter->restore();
    return true;
}
