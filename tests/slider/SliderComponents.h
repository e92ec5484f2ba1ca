#pragma once

// The form's ten sliders, each with the edit box, value and position that belong to it, and
// the code line that shows its number, for tests that act on one slider and look at the rest.

#include "form/VeltoView.h"

#include <QList>
#include <QString>

struct SliderComponent
{
    int nBar;
    int nBox;
    float CVeltoView::*pValue;
    int CVeltoView::*pPos;
    bool bShininess;
    // The declaration line of the start-up material with %1 where this slider's number goes.
    const char *pszCodeLine;
};

const QList<SliderComponent> &sliderComponents();
// Where slider nBar stands in sliderComponents(), which is also where its numbers stand in
// materialMembers().
int sliderIndex(int nBar);
const SliderComponent &sliderComponent(int nBar);

// The component's declaration line with strNumber in it, with the line ends around it.
QString codeLine(const SliderComponent &component, const QString &strNumber);

// The twenty numbers of the material, the ten values and then the ten positions, to see
// that nothing else moved.
QList<double> materialMembers(const CVeltoView *pView);

// A float written with every digit it takes to tell it from its neighbours, so that two texts
// are equal exactly when the floats are.
QString exactFloat(float fValue);
