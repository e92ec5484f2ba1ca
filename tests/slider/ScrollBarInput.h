#pragma once

// Real mouse and wheel input on a scroll bar, aimed at the arrows, page areas and thumb where
// the bar's style draws them.

#include <QMetaType>
#include <QRect>
#include <QStyle>

class QScrollBar;

enum class ScrollAction { RightArrow, LeftArrow, PageRight, PageLeft, WheelUp, WheelDown };
Q_DECLARE_METATYPE(ScrollAction)

// The rectangle of one part of pBar (arrow, page area, thumb, groove) in its own coordinates.
QRect scrollBarPart(const QScrollBar *pBar, QStyle::SubControl part);

// One click on an arrow or a page area, or one notch of the wheel.
void performScrollAction(QScrollBar *pBar, ScrollAction action);

// Where the thumb's left edge stands when pBar shows nValue; a drag moves the grabbed point
// by as much as it moves the thumb's left edge.
int thumbLeftFor(const QScrollBar *pBar, int nValue);
