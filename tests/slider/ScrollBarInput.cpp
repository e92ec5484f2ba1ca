/*
 * Sends real Qt mouse and wheel events to a scroll bar at the spot where its style draws the
 * wanted part. Each rectangle comes from a style option filled afresh from the bar's present
 * state, so one taken before the thumb moves is stale afterwards. Clicks, wheel turns and the
 * thumb arithmetic all get their rectangles from scrollBarPart.
 */
#include "ScrollBarInput.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

namespace {

// The option that QScrollBar gives its style when it paints and hit-tests; its own
// initStyleOption is not reachable from outside.
QStyleOptionSlider sliderOption(const QScrollBar *pBar)
{
    // initFrom copies the general widget state, such as the rectangle; range, steps and position
    // have to be copied by hand, or the style would lay out the thumb for a default option.
    QStyleOptionSlider option;
    option.initFrom(pBar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = pBar->orientation();
    option.minimum = pBar->minimum();
    option.maximum = pBar->maximum();
    option.sliderPosition = pBar->sliderPosition();
    option.sliderValue = pBar->value();
    option.singleStep = pBar->singleStep();
    option.pageStep = pBar->pageStep();
    option.upsideDown = pBar->invertedAppearance();
    if (pBar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

void turnWheel(QScrollBar *pBar, int nDelta)
{
    const QPointF pos = scrollBarPart(pBar, QStyle::SC_ScrollBarSlider).center();
    // Qt counts 120 units of angle delta to one notch of an ordinary wheel, and a positive y means
    // a turn away from the user.
    QWheelEvent event(pos, pBar->mapToGlobal(pos), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pBar, &event);
}

void clickPart(QScrollBar *pBar, QStyle::SubControl part)
{
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, scrollBarPart(pBar, part).center());
}

} // namespace

QRect scrollBarPart(const QScrollBar *pBar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = sliderOption(pBar);
    return pBar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, pBar);
}

void performScrollAction(QScrollBar *pBar, ScrollAction action)
{
    switch (action) {
    case ScrollAction::RightArrow:
        clickPart(pBar, QStyle::SC_ScrollBarAddLine);
        break;
    case ScrollAction::LeftArrow:
        clickPart(pBar, QStyle::SC_ScrollBarSubLine);
        break;
    case ScrollAction::PageRight:
        clickPart(pBar, QStyle::SC_ScrollBarAddPage);
        break;
    case ScrollAction::PageLeft:
        clickPart(pBar, QStyle::SC_ScrollBarSubPage);
        break;
    case ScrollAction::WheelUp:
        turnWheel(pBar, 120);
        break;
    case ScrollAction::WheelDown:
        turnWheel(pBar, -120);
        break;
    }
}

int thumbLeftFor(const QScrollBar *pBar, int nValue)
{
    const QRect groove = scrollBarPart(pBar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = scrollBarPart(pBar, QStyle::SC_ScrollBarSlider);
    // The left edge can travel the groove's width less the thumb's own. With a groove of 260 and a
    // thumb of 60 the span is 200, so in a range of 0..100 the value 60 lies 120 to the right of
    // groove.x().
    const int nSpan = groove.width() - thumb.width();
    return groove.x()
        + QStyle::sliderPositionFromValue(pBar->minimum(), pBar->maximum(), nValue, nSpan,
                                          pBar->invertedAppearance());
}
