#pragma once

// AfxAppStyle: the editor's look, Fusion, whose horizontal scroll bars have the arrow buttons
// and page areas that the sliders' line and page actions need.
// Offers: Fusion as it is, but for the menu bar's extension arrow (shown when the menus do not
// fit the bar), read from the same PNGs as PNG: Qt would ask every image plugin first, loading
// each before the first frame.
// - the edit boxes' panel (its base and frame) drawn once for each size, state and palette and
//   put down as a picture afterwards: Fusion's antialiased frame was most of what a box's
//   repaint cost when only its text had changed.
// - the scroll bars' groove, slider and arrow buttons drawn once for each size, state and
//   palette and put down as pictures, the slider where it stands: Fusion's stroked outlines
//   were most of what a bar's repaint cost after a step.
// Leaves out: Fusion's other standard icons, which Qt reads as it does, when they are first
// asked for.

#include <QProxyStyle>

class QStyleOptionSlider;

class AfxAppStyle : public QProxyStyle
{
public:
    AfxAppStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *pOption = nullptr,
                       const QWidget *pWidget = nullptr) const override;
    void drawPrimitive(PrimitiveElement eElement, const QStyleOption *pOption, QPainter *pPainter,
                       const QWidget *pWidget = nullptr) const override;
    void drawComplexControl(ComplexControl eControl, const QStyleOptionComplex *pOption,
                            QPainter *pPainter, const QWidget *pWidget = nullptr) const override;

private:
    bool drawScrollBarFromPictures(const QStyleOptionSlider &bar, QPainter *pPainter,
                                   const QWidget *pWidget) const;
};
