/*
 * Ties each slider's control id, box id and the two CVeltoView members behind it to the
 * declaration line that shows its number, in one table that the slider tests share. The order of
 * the rows is the common index: sliderIndex() finds a bar's row, and materialMembers() lists the
 * view's numbers in the same order, so reordering rows keeps the two in step.
 */
#include "SliderComponents.h"

#include "res/resource.h"

#include <QtGlobal>

const QList<SliderComponent> &sliderComponents()
{
    // Built on the first call and then kept, so a reference from sliderComponent() stays valid for
    // the whole run.
    static const QList<SliderComponent> components = {
        { IDC_AMB_R_BAR, IDC_AMB_R, &CVeltoView::m_fAmbR, &CVeltoView::m_nAmbRPos, false,
          "GLfloat amb[]={%1,0.1745f,0.0215f,1.0f};" },
        { IDC_AMB_G_BAR, IDC_AMB_G, &CVeltoView::m_fAmbG, &CVeltoView::m_nAmbGPos, false,
          "GLfloat amb[]={0.0215f,%1,0.0215f,1.0f};" },
        { IDC_AMB_B_BAR, IDC_AMB_B, &CVeltoView::m_fAmbB, &CVeltoView::m_nAmbBPos, false,
          "GLfloat amb[]={0.0215f,0.1745f,%1,1.0f};" },
        { IDC_DIFF_R_BAR, IDC_DIFF_R, &CVeltoView::m_fDiffR, &CVeltoView::m_nDiffRPos, false,
          "GLfloat diff[]={%1,0.61424f,0.07568f,1.0f};" },
        { IDC_DIFF_G_BAR, IDC_DIFF_G, &CVeltoView::m_fDiffG, &CVeltoView::m_nDiffGPos, false,
          "GLfloat diff[]={0.07568f,%1,0.07568f,1.0f};" },
        { IDC_DIFF_B_BAR, IDC_DIFF_B, &CVeltoView::m_fDiffB, &CVeltoView::m_nDiffBPos, false,
          "GLfloat diff[]={0.07568f,0.61424f,%1,1.0f};" },
        { IDC_SPEC_R_BAR, IDC_SPEC_R, &CVeltoView::m_fSpecR, &CVeltoView::m_nSpecRPos, false,
          "GLfloat spec[]={%1,0.727811f,0.633f,1.0f};" },
        { IDC_SPEC_G_BAR, IDC_SPEC_G, &CVeltoView::m_fSpecG, &CVeltoView::m_nSpecGPos, false,
          "GLfloat spec[]={0.633f,%1,0.633f,1.0f};" },
        { IDC_SPEC_B_BAR, IDC_SPEC_B, &CVeltoView::m_fSpecB, &CVeltoView::m_nSpecBPos, false,
          "GLfloat spec[]={0.633f,0.727811f,%1,1.0f};" },
        { IDC_SHINE_BAR, IDC_SHINE, &CVeltoView::m_fShine, &CVeltoView::m_nShinePos, true,
          "GLfloat shine=%1;" },
    };
    return components;
}

int sliderIndex(int nBar)
{
    const QList<SliderComponent> &components = sliderComponents();
    for (int i = 0; i < components.size(); ++i) {
        if (components[i].nBar == nBar)
            return i;
    }
    // qFatal() ends the program, so an id without a row never turns into an index.
    qFatal("no slider %d on the form", nBar);
}

const SliderComponent &sliderComponent(int nBar) { return sliderComponents()[sliderIndex(nBar)]; }

QString codeLine(const SliderComponent &component, const QString &strNumber)
{
    // The line ends on both sides let the text match a whole line only, including the numbers of
    // the other components.
    return QStringLiteral("\r\n") + QString::fromLatin1(component.pszCodeLine).arg(strNumber)
        + QStringLiteral("\r\n");
}

QList<double> materialMembers(const CVeltoView *pView)
{
    QList<double> values;
    QList<double> positions;
    for (const SliderComponent &component : sliderComponents()) {
        values << static_cast<double>(pView->*component.pValue);
        positions << static_cast<double>(pView->*component.pPos);
    }
    // With ten rows, the value of row i stands at i and its position at i + 10: 0 and 10 for
    // ambient red.
    return values + positions;
}

// Nine significant digits tell any two floats apart, while QCOMPARE on the floats themselves lets
// a small relative difference pass.
QString exactFloat(float fValue) { return QString::number(static_cast<double>(fValue), 'g', 9); }
