/*
 * Edits one material through ten edit boxes, ten sliders and a preset dialog, and shows it in an
 * OpenGL preview and as code text. The value and position members are the shared state: an input
 * changes them first, UpdateData(FALSE) then writes them to the controls, and Refresh repaints the
 * preview and rebuilds the code text. That order matters, because UpdateCodeText reads the edit
 * boxes, not the members. Scrolling derives a value from a position; typing and presets derive a
 * position from a value. OnInitialUpdate creates the preview and saves the GL context current
 * until then, which the destructor puts back.
 */
#include "form/VeltoView.h"

#include "codegen/MaterialCode.h"
#include "materials/PresetValues.h"
#include "platform/window/DataExchange.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/MessageBox.h"
#include "platform/core/Rect.h"
#include "platform/window/ScrollBar.h"
#include "platform/gl/Wgl.h"
#include "preview/PreviewWnd.h"
#include "res/MenuIds.h"
#include "res/resource.h"

#include <cmath>
#include <limits>

IMPLEMENT_DYNCREATE(CVeltoView, CFormView)

BEGIN_MESSAGE_MAP(CVeltoView, CFormView)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_AMB_R, OnChangeAmbR)
    ON_EN_CHANGE(IDC_AMB_G, OnChangeAmbG)
    ON_EN_CHANGE(IDC_AMB_B, OnChangeAmbB)
    ON_EN_CHANGE(IDC_DIFF_R, OnChangeDiffR)
    ON_EN_CHANGE(IDC_DIFF_G, OnChangeDiffG)
    ON_EN_CHANGE(IDC_DIFF_B, OnChangeDiffB)
    ON_EN_CHANGE(IDC_SPEC_R, OnChangeSpecR)
    ON_EN_CHANGE(IDC_SPEC_G, OnChangeSpecG)
    ON_EN_CHANGE(IDC_SPEC_B, OnChangeSpecB)
    ON_EN_CHANGE(IDC_SHINE, OnChangeShine)
    ON_COMMAND(ID_SELECT_PREDEFINED, OnSelectPredefined)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// A colour slider has a position for each hundredth of 0..1; the shininess slider's range is
// the exponent's own (kShininessLimit). A page is ten positions on either.
constexpr int kColourPositions = 100;
constexpr float kColourStep = 0.01f;
static_assert(kColourStep == 1.0f / kColourPositions, "a colour position is one step");
constexpr int kPageStep = 10;

// Truncates toward zero; a value beyond int saturates at the limit instead of overflowing.
int truncateToInt(double dValue)
{
    // NaN fails both comparisons below, and converting it to int is undefined, so it is caught
    // first.
    if (std::isnan(dValue))
        return 0;
    if (dValue >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (dValue <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(dValue);
}

} // namespace

CVeltoView::CVeltoView()
    : CFormView(IDD_VELTO_FORM)
{
    m_strAmbName = kAmbName;
    m_strDiffName = kDiffName;
    m_strSpecName = kSpecName;
    m_strShineName = kShineName;
}

CVeltoView::~CVeltoView()
{
    // The preview goes before the saved context is made current again, so that its teardown cannot
    // displace that context.
    if (m_pPreview) {
        m_pPreview->DestroyWindow();
        delete m_pPreview;
        m_pPreview = nullptr;
    }
    // Both handles are null if OnInitialUpdate never ran or no context was current then; nothing
    // is restored in that case.
    if (m_hSavedRC && m_hSavedDC)
        wglMakeCurrent(m_hSavedDC, m_hSavedRC);
}

int CVeltoView::ColourPosFromValue(float fValue)
{
    // The product is exact in double: 0.29f, just below 0.29, gives 28, not 29.
    return truncateToInt(static_cast<double>(fValue) * kColourPositions);
}

int CVeltoView::ShinePosFromValue(float fValue)
{
    // Only the slider loses the fraction of an exponent: 12.8 gives position 12 while m_fShine
    // stays 12.8.
    return truncateToInt(static_cast<double>(fValue));
}

float CVeltoView::ColourValueFromPos(int nPos)
{
    // kColourStep is slightly below 0.01, but the cast to float rounds the product: position 100
    // gives exactly 1.0f, inside the range that DoDataExchange checks. The two conversions are not
    // exact inverses: 29 gives 0.29f, which ColourPosFromValue takes to 28.
    return static_cast<float>(static_cast<double>(nPos) * static_cast<double>(kColourStep));
}

float CVeltoView::ShineValueFromPos(int nPos) { return static_cast<float>(nPos); }

// Serves both directions: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
// writes the members out. Each range check directly follows the transfer of its own member. The
// slider positions travel too, so a completed read replaces all ten with what the sliders show.
void CVeltoView::DoDataExchange(CDataExchange *pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_AMB_B, m_fAmbB);
    DDV_MinMaxFloat(pDX, m_fAmbB, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_AMB_G, m_fAmbG);
    DDV_MinMaxFloat(pDX, m_fAmbG, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_AMB_R, m_fAmbR);
    DDV_MinMaxFloat(pDX, m_fAmbR, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_DIFF_B, m_fDiffB);
    DDV_MinMaxFloat(pDX, m_fDiffB, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_DIFF_G, m_fDiffG);
    DDV_MinMaxFloat(pDX, m_fDiffG, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_DIFF_R, m_fDiffR);
    DDV_MinMaxFloat(pDX, m_fDiffR, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_SPEC_B, m_fSpecB);
    DDV_MinMaxFloat(pDX, m_fSpecB, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_SPEC_G, m_fSpecG);
    DDV_MinMaxFloat(pDX, m_fSpecG, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_SPEC_R, m_fSpecR);
    DDV_MinMaxFloat(pDX, m_fSpecR, 0.0f, 1.0f);
    DDX_Text(pDX, IDC_SHINE, m_fShine);
    DDV_MinMaxFloat(pDX, m_fShine, 0.0f, static_cast<float>(kShininessLimit));
    DDX_Scroll(pDX, IDC_AMB_B_BAR, m_nAmbBPos);
    DDX_Scroll(pDX, IDC_AMB_G_BAR, m_nAmbGPos);
    DDX_Scroll(pDX, IDC_AMB_R_BAR, m_nAmbRPos);
    DDX_Scroll(pDX, IDC_DIFF_B_BAR, m_nDiffBPos);
    DDX_Scroll(pDX, IDC_DIFF_G_BAR, m_nDiffGPos);
    DDX_Scroll(pDX, IDC_DIFF_R_BAR, m_nDiffRPos);
    DDX_Scroll(pDX, IDC_SPEC_B_BAR, m_nSpecBPos);
    DDX_Scroll(pDX, IDC_SPEC_G_BAR, m_nSpecGPos);
    DDX_Scroll(pDX, IDC_SPEC_R_BAR, m_nSpecRPos);
    DDX_Scroll(pDX, IDC_SHINE_BAR, m_nShinePos);
}

void CVeltoView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();

    // A repeated update keeps the preview it made the first time: a second one would cover
    // it, and the context current now is the preview's own, not the one to give back.
    if (!m_pPreview) {
        // Saved before the preview exists and then released, so that the preview is constructed
        // with no context current. The destructor needs the DC as well as the context to restore
        // them.
        m_hSavedRC = wglGetCurrentContext();
        m_hSavedDC = wglGetCurrentDC();
        wglMakeCurrent(nullptr, nullptr);
        m_pPreview = new CPreviewWnd(this);
    }
    if (CWnd *pPlace = GetDlgItem(IDC_PREVIEW_PLACE)) {
        // The placeholder control marks the spot: its screen rectangle is converted to this view's
        // client coordinates for SetWindowPos.
        CRect rect;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        m_pPreview->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.Width(), rect.Height(),
                                 0);
    }
    m_pPreview->ShowWindow(SW_SHOW);

    // The ranges are set before UpdateData(FALSE) below, so that the positions it writes, up to
    // 100 for a colour and 128 for shininess, fall inside them.
    for (int nID : { IDC_AMB_R_BAR, IDC_AMB_G_BAR, IDC_AMB_B_BAR, IDC_DIFF_R_BAR, IDC_DIFF_G_BAR,
                     IDC_DIFF_B_BAR, IDC_SPEC_R_BAR, IDC_SPEC_G_BAR, IDC_SPEC_B_BAR }) {
        if (CWnd *pBar = GetDlgItem(nID))
            pBar->SetScrollRange(SB_CTL, 0, kColourPositions, TRUE);
    }
    if (CWnd *pBar = GetDlgItem(IDC_SHINE_BAR))
        pBar->SetScrollRange(SB_CTL, 0, kShininessLimit, TRUE);

    // Each initial update returns the form to preset 0, whatever was edited before. ApplyPreset
    // fills only members, hence the two calls after it.
    ApplyPreset(0);
    UpdateData(FALSE);
    Refresh();
}

void CVeltoView::ApplyPreset(int nIndex) { ApplyMaterial(GetPresetMaterial(nIndex)); }

// Values are copied unrounded and the positions derived from them, so a slider may stand slightly
// below its value: 0.125 puts it at 12. Call UpdateData(FALSE) and then Refresh to show the
// result.
void CVeltoView::ApplyMaterial(const Material &material)
{
    m_fAmbR = material.ambient[0];
    m_fAmbG = material.ambient[1];
    m_fAmbB = material.ambient[2];
    m_fDiffR = material.diffuse[0];
    m_fDiffG = material.diffuse[1];
    m_fDiffB = material.diffuse[2];
    m_fSpecR = material.specular[0];
    m_fSpecG = material.specular[1];
    m_fSpecB = material.specular[2];
    m_fShine = material.shininess;

    m_nAmbRPos = ColourPosFromValue(m_fAmbR);
    m_nAmbGPos = ColourPosFromValue(m_fAmbG);
    m_nAmbBPos = ColourPosFromValue(m_fAmbB);
    m_nDiffRPos = ColourPosFromValue(m_fDiffR);
    m_nDiffGPos = ColourPosFromValue(m_fDiffG);
    m_nDiffBPos = ColourPosFromValue(m_fDiffB);
    m_nSpecRPos = ColourPosFromValue(m_fSpecR);
    m_nSpecGPos = ColourPosFromValue(m_fSpecG);
    m_nSpecBPos = ColourPosFromValue(m_fSpecB);
    m_nShinePos = ShinePosFromValue(m_fShine);
}

void CVeltoView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar)
{
    // A null bar means that the message came from the window's own scroll bar, not from a slider
    // control, so the base class handles it.
    if (!pScrollBar) {
        CFormView::OnHScroll(nSBCode, nPos, nullptr);
        return;
    }

    const int nCurrent = pScrollBar->GetScrollPos(SB_CTL);
    int nMin = 0;
    int nMax = 0;
    pScrollBar->GetScrollRange(SB_CTL, &nMin, &nMax);

    // Steps and pages stop at the ends of the range: a page right from 95 on a colour slider gives
    // 100, not 105. SB_ENDSCROLL brings no movement and keeps the current position.
    int nNew = nCurrent;
    switch (nSBCode) {
    case SB_LINELEFT:
        nNew = nCurrent - 1 < nMin ? nMin : nCurrent - 1;
        break;
    case SB_LINERIGHT:
        nNew = nCurrent + 1 > nMax ? nMax : nCurrent + 1;
        break;
    case SB_PAGELEFT:
        nNew = nCurrent - kPageStep < nMin ? nMin : nCurrent - kPageStep;
        break;
    case SB_PAGERIGHT:
        nNew = nCurrent + kPageStep > nMax ? nMax : nCurrent + kPageStep;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        nNew = static_cast<int>(nPos);
        break;
    case SB_LEFT:
        nNew = nMin;
        break;
    case SB_RIGHT:
        nNew = nMax;
        break;
    case SB_ENDSCROLL:
        break;
    default:
        AfxMessageBox("What is this?", MB_OK);
        nNew = static_cast<int>(nPos);
        break;
    }

    struct Slider
    {
        int nID;
        float *pValue;
        int *pPos;
    };
    // Ties each slider to the two members it drives, so that one assignment below serves all ten.
    // A new slider needs a row here as well as its line in DoDataExchange.
    const Slider sliders[] = {
        { IDC_AMB_R_BAR, &m_fAmbR, &m_nAmbRPos },    { IDC_AMB_G_BAR, &m_fAmbG, &m_nAmbGPos },
        { IDC_AMB_B_BAR, &m_fAmbB, &m_nAmbBPos },    { IDC_DIFF_R_BAR, &m_fDiffR, &m_nDiffRPos },
        { IDC_DIFF_G_BAR, &m_fDiffG, &m_nDiffGPos }, { IDC_DIFF_B_BAR, &m_fDiffB, &m_nDiffBPos },
        { IDC_SPEC_R_BAR, &m_fSpecR, &m_nSpecRPos }, { IDC_SPEC_G_BAR, &m_fSpecG, &m_nSpecGPos },
        { IDC_SPEC_B_BAR, &m_fSpecB, &m_nSpecBPos }, { IDC_SHINE_BAR, &m_fShine, &m_nShinePos },
    };
    const Slider *pMatch = nullptr;
    for (const Slider &slider : sliders) {
        // Compares window objects, not IDs, so it relies on GetDlgItem returning the same object
        // that the message delivered.
        if (GetDlgItem(slider.nID) == pScrollBar) {
            pMatch = &slider;
            break;
        }
    }
    if (!pMatch) {
        AfxMessageBox("What is this?", MB_OK);
    } else {
        *pMatch->pPos = nNew;
        *pMatch->pValue
            = pMatch->nID == IDC_SHINE_BAR ? ShineValueFromPos(nNew) : ColourValueFromPos(nNew);
    }

    // Windows does not move the thumb of a scroll bar control by itself; this write does, and it
    // also updates the edit box from which Refresh takes the code text.
    UpdateData(FALSE);
    Refresh();
}

void CVeltoView::OnChangeColour(float &fValue, int &nPos)
{
    // A failed read has shown its message already; the write-back then restores or keeps
    // what the read left.
    UpdateData(TRUE);
    // Must follow the read, which has overwritten the position with the slider's old one. Both
    // references have to be members that DoDataExchange transfers, or the read and the write-back
    // would miss them.
    nPos = ColourPosFromValue(fValue);
    UpdateData(FALSE);
    Refresh();
}

void CVeltoView::OnChangeAmbR() { OnChangeColour(m_fAmbR, m_nAmbRPos); }
void CVeltoView::OnChangeAmbG() { OnChangeColour(m_fAmbG, m_nAmbGPos); }
void CVeltoView::OnChangeAmbB() { OnChangeColour(m_fAmbB, m_nAmbBPos); }
void CVeltoView::OnChangeDiffR() { OnChangeColour(m_fDiffR, m_nDiffRPos); }
void CVeltoView::OnChangeDiffG() { OnChangeColour(m_fDiffG, m_nDiffGPos); }
void CVeltoView::OnChangeDiffB() { OnChangeColour(m_fDiffB, m_nDiffBPos); }
void CVeltoView::OnChangeSpecR() { OnChangeColour(m_fSpecR, m_nSpecRPos); }
void CVeltoView::OnChangeSpecG() { OnChangeColour(m_fSpecG, m_nSpecGPos); }
void CVeltoView::OnChangeSpecB() { OnChangeColour(m_fSpecB, m_nSpecBPos); }

void CVeltoView::OnChangeShine()
{
    UpdateData(TRUE);
    // Derived after the read for the same reason as a colour's position; typing 10.7 puts the
    // slider at 10.
    m_nShinePos = ShinePosFromValue(m_fShine);
    UpdateData(FALSE);
    Refresh();
}

Material CVeltoView::GetPreviewMaterial() const
{
    // Takes the values, not the slider positions, so that digits finer than a slider step reach
    // the preview.
    return Material{ { m_fAmbR, m_fAmbG, m_fAmbB },
                     { m_fDiffR, m_fDiffG, m_fDiffB },
                     { m_fSpecR, m_fSpecG, m_fSpecB },
                     m_fShine,
                     "" };
}

void CVeltoView::OnSelectPredefined()
{
    if (m_dlgMaterial.DoModal() != IDOK)
        return;
    // A stored -1 (OK with nothing selected) is clamped by the lookups and applies row 0.
    ApplyPreset(m_dlgMaterial.GetSelected());
    UpdateData(FALSE);
    Refresh();
}

void CVeltoView::Refresh()
{
    // Null until OnInitialUpdate has created the preview; the code text is rebuilt even then.
    if (m_pPreview)
        m_pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UpdateCodeText();
}

void CVeltoView::UpdateCodeText()
{
    MaterialCodeInput input;
    const int colourBoxes[3][3] = {
        { IDC_AMB_R, IDC_AMB_G, IDC_AMB_B },
        { IDC_DIFF_R, IDC_DIFF_G, IDC_DIFF_B },
        { IDC_SPEC_R, IDC_SPEC_G, IDC_SPEC_B },
    };
    // Rows and columns run parallel to colourBoxes, so changing the order of one alone would put a
    // number under the wrong colour or channel.
    CString *colourTexts[3] = { input.strAmbient, input.strDiffuse, input.strSpecular };
    for (int nColour = 0; nColour < 3; ++nColour) {
        for (int nComponent = 0; nComponent < 3; ++nComponent) {
            if (CWnd *pBox = GetDlgItem(colourBoxes[nColour][nComponent]))
                pBox->GetWindowText(colourTexts[nColour][nComponent]);
        }
    }
    if (CWnd *pBox = GetDlgItem(IDC_SHINE))
        pBox->GetWindowText(input.strShininess);
    input.strAmbName = m_strAmbName;
    input.strDiffName = m_strDiffName;
    input.strSpecName = m_strSpecName;
    input.strShineName = m_strShineName;

    if (CWnd *pCode = GetDlgItem(IDC_CODE))
        pCode->SetWindowText(MakeMaterialCode(input));
}

BOOL CVeltoView::OnPreparePrinting(CPrintInfo *pInfo) { return DoPreparePrinting(pInfo); }

void CVeltoView::OnBeginPrinting([[maybe_unused]] CDC *pDC, [[maybe_unused]] CPrintInfo *pInfo) {}

// Replaces the base class's OnPrint, which in MFC calls OnDraw.
void CVeltoView::OnPrint([[maybe_unused]] CDC *pDC, [[maybe_unused]] CPrintInfo *pInfo) {}

void CVeltoView::OnEndPrinting([[maybe_unused]] CDC *pDC, [[maybe_unused]] CPrintInfo *pInfo) {}
