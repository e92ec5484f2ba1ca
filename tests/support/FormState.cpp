/*
 * Copies the form's state out of the view, the widgets and the frame into plain values, so that a
 * test can take one state before an action and one after it and compare them. The copy holds no
 * pointers into the form and may outlive it.
 */
#include "tests/support/FormState.h"

#include "platform/window/QtHandle.h"
#include "res/resource.h"
#include "tests/support/FormFixture.h"

#include <QLineEdit>
#include <QScrollBar>

namespace {

// Same order as g_bars, so that entry i of boxTexts and of sliderPositions belong to one value.
// Each ID here must name a QLineEdit and each in g_bars a QScrollBar, as the casts' results are
// used unchecked.
const int g_boxes[] = { IDC_AMB_R,  IDC_AMB_G,  IDC_AMB_B,  IDC_DIFF_R, IDC_DIFF_G,
                        IDC_DIFF_B, IDC_SPEC_R, IDC_SPEC_G, IDC_SPEC_B, IDC_SHINE };
const int g_bars[]
    = { IDC_AMB_R_BAR,  IDC_AMB_G_BAR,  IDC_AMB_B_BAR,  IDC_DIFF_R_BAR, IDC_DIFF_G_BAR,
        IDC_DIFF_B_BAR, IDC_SPEC_R_BAR, IDC_SPEC_G_BAR, IDC_SPEC_B_BAR, IDC_SHINE_BAR };

} // namespace

bool FormState::operator==(const FormState &other) const
{
    // Exact, with no tolerance. A box rewritten from 0.5 to 0.50 is a change even though its
    // member is equal.
    return members == other.members && boxTexts == other.boxTexts
        && sliderPositions == other.sliderPositions && strCode == other.strCode
        && strCaption == other.strCaption && frameGeometry == other.frameGeometry;
}

FormState formState(const FormFixture &form)
{
    const CVeltoView *pView = form.view();
    FormState state;
    // Floats widen to double without loss. The positions need the cast, since braces refuse an
    // implicit narrowing from int.
    state.members = { pView->m_fAmbR,
                      pView->m_fAmbG,
                      pView->m_fAmbB,
                      pView->m_fDiffR,
                      pView->m_fDiffG,
                      pView->m_fDiffB,
                      pView->m_fSpecR,
                      pView->m_fSpecG,
                      pView->m_fSpecB,
                      pView->m_fShine,
                      double(pView->m_nAmbRPos),
                      double(pView->m_nAmbGPos),
                      double(pView->m_nAmbBPos),
                      double(pView->m_nDiffRPos),
                      double(pView->m_nDiffGPos),
                      double(pView->m_nDiffBPos),
                      double(pView->m_nSpecRPos),
                      double(pView->m_nSpecGPos),
                      double(pView->m_nSpecBPos),
                      double(pView->m_nShinePos) };
    for (int nBox : g_boxes)
        state.boxTexts << form.edit(nBox)->text();
    for (int nBar : g_bars)
        state.sliderPositions << form.bar(nBar)->value();
    state.strCode = form.codeText();
    QWidget *pWindow = AfxWidget(form.frame());
    state.strCaption = pWindow->windowTitle();
    state.frameGeometry = pWindow->geometry();
    return state;
}

QString describe(const FormState &state)
{
    // Texts 0.0215 and 0.1745 with positions 2 and 17 begin "0.0215/0.1745/" and, after " at ",
    // "2/17/".
    QStringList positions;
    for (int nPos : state.sliderPositions)
        positions << QString::number(nPos);
    return state.boxTexts.join(QLatin1Char('/')) + QStringLiteral(" at ")
        + positions.join(QLatin1Char('/')) + QStringLiteral(" in \"") + state.strCaption
        + QLatin1Char('"');
}
