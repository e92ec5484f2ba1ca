#pragma once

// CVeltoView: the form in which the user edits a material: ten values bound to their edit
// boxes, ten slider positions bound to their sliders, and the code text built from the boxes.

#include "materials/Material.h"
#include "materials/MaterialPicker.h"
#include "platform/docview/FormView.h"
#include "platform/core/String.h"
#include "preview/MaterialSource.h"

class CPreviewWnd;

class CVeltoView : public CFormView, public CMaterialSource
{
    DECLARE_DYNCREATE(CVeltoView)

public:
    CVeltoView();
    ~CVeltoView() override;

    CPreviewWnd *m_pPreview = nullptr;
    HGLRC m_hSavedRC = nullptr;
    HDC m_hSavedDC = nullptr;
    CString m_strAmbName;
    CString m_strDiffName;
    CString m_strSpecName;
    CString m_strShineName;
    CMaterialPicker m_dlgMaterial;

    // Within each colour blue, green, red: the exchange follows this order.
    float m_fAmbB = 0.0f;
    float m_fAmbG = 0.0f;
    float m_fAmbR = 0.0f;
    float m_fDiffB = 0.0f;
    float m_fDiffG = 0.0f;
    float m_fDiffR = 0.0f;
    float m_fSpecB = 0.0f;
    float m_fSpecG = 0.0f;
    float m_fSpecR = 0.0f;
    float m_fShine = 0.0f;
    int m_nAmbBPos = 0;
    int m_nAmbGPos = 0;
    int m_nAmbRPos = 0;
    int m_nDiffBPos = 0;
    int m_nDiffGPos = 0;
    int m_nDiffRPos = 0;
    int m_nSpecBPos = 0;
    int m_nSpecGPos = 0;
    int m_nSpecRPos = 0;
    int m_nShinePos = 0;

    void OnInitialUpdate() override;
    Material GetPreviewMaterial() const override;

    // Copies preset nIndex (clamped to 0..27) into the values and positions; touches no control.
    void ApplyPreset(int nIndex);
    // Copies any material into the values and positions as ApplyPreset does a preset's.
    void ApplyMaterial(const Material &material);
    // Repaints the preview now, then rebuilds the code text from the boxes.
    void Refresh();
    void UpdateCodeText();

    // The value-position rules; every float-to-integer step truncates toward zero.
    static int ColourPosFromValue(float fValue);
    static int ShinePosFromValue(float fValue);
    static float ColourValueFromPos(int nPos);
    static float ShineValueFromPos(int nPos);

    // Printing shows the print dialog and draws nothing on the page.
    BOOL OnPreparePrinting(CPrintInfo *pInfo) override;
    void OnBeginPrinting(CDC *pDC, CPrintInfo *pInfo) override;
    void OnPrint(CDC *pDC, CPrintInfo *pInfo) override;
    void OnEndPrinting(CDC *pDC, CPrintInfo *pInfo) override;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
    void OnChangeAmbR();
    void OnChangeAmbG();
    void OnChangeAmbB();
    void OnChangeDiffR();
    void OnChangeDiffG();
    void OnChangeDiffB();
    void OnChangeSpecR();
    void OnChangeSpecG();
    void OnChangeSpecB();
    void OnChangeShine();
    void OnSelectPredefined();

    DECLARE_MESSAGE_MAP()

private:
    void OnChangeColour(float &fValue, int &nPos);
};
