#include "platform/window/DataExchange.h"

#include "platform/window/MessageBox.h"
#include "platform/core/NumberText.h"
#include "platform/window/QtHandle.h"
#include "platform/window/Wnd.h"

#include <QHash>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <cstring>

namespace {

// The form each box's last value was written in. A pair stays true whatever becomes of its
// box, so a box that is gone, or an address taken again, can only miss, never mislead.
struct WrittenText
{
    bool bValid = false;
    float fValue = 0.0f;
    QString strText;
};

QHash<const QLineEdit *, WrittenText> &writtenTexts()
{
    static QHash<const QLineEdit *, WrittenText> texts;
    return texts;
}

} // namespace

CWnd *CDataExchange::PrepareCtrl(int nIDC, bool bEdit)
{
    if (m_bFailed)
        return nullptr;
    m_idLastControl = nIDC;
    m_bEditLastControl = bEdit;
    return m_pDlgWnd->GetDlgItem(nIDC);
}

void CDataExchange::Fail()
{
    m_bFailed = true;
    CWnd *pControl = m_pDlgWnd->GetDlgItem(m_idLastControl);
    if (!pControl)
        return;
    pControl->SetFocus();
    if (auto *pLine = m_bEditLastControl ? qobject_cast<QLineEdit *>(AfxWidget(pControl)) : nullptr)
        pLine->selectAll();
}

void DDX_Text(CDataExchange *pDX, int nIDC, float &value)
{
    CWnd *pControl = pDX->PrepareCtrl(nIDC, true);
    if (!pControl)
        return;

    if (pDX->m_bSaveAndValidate) {
        CString strText;
        pControl->GetWindowText(strText);
        if (!AfxTextToFloat(strText, value)) {
            AfxMessageBox("Please enter a number.", MB_OK);
            pDX->Fail();
        }
        return;
    }

    // A box that still holds its value's form needs neither the formatting nor the text's
    // conversion: any other text, typed or set, differs from that form and is rewritten.
    auto *pLine = qobject_cast<QLineEdit *>(AfxWidget(pControl));
    WrittenText *pWritten = pLine ? &writtenTexts()[pLine] : nullptr;
    if (pWritten && pWritten->bValid && std::memcmp(&pWritten->fValue, &value, sizeof value) == 0
        && pLine->text() == pWritten->strText)
        return;

    // Leaving an equal text alone keeps the caret, the selection and the undo step.
    const CString strNew = AfxFloatToText(value);
    CString strOld;
    pControl->GetWindowText(strOld);
    if (strOld != strNew)
        pControl->SetWindowText(strNew);
    if (pWritten)
        *pWritten
            = WrittenText{ true, value, QString::fromUtf8(static_cast<const char *>(strNew)) };
}

void DDV_MinMaxFloat(CDataExchange *pDX, const float &value, float minVal, float maxVal)
{
    if (!pDX->m_bSaveAndValidate || pDX->HasFailed())
        return;
    if (value < minVal || value > maxVal) {
        const CString strMessage = "Please enter a number between " + AfxFloatToText(minVal)
            + " and " + AfxFloatToText(maxVal) + ".";
        AfxMessageBox(strMessage, MB_OK);
        pDX->Fail();
    }
}

void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl)
{
    if (rControl.m_hWnd)
        return;
    if (CWnd *pControl = pDX->PrepareCtrl(nIDC))
        AfxSubclassWindow(&rControl, pControl->m_hWnd);
}

void DDX_Scroll(CDataExchange *pDX, int nIDC, int &value)
{
    CWnd *pControl = pDX->PrepareCtrl(nIDC);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pControl->GetScrollPos(SB_CTL);
    else
        pControl->SetScrollPos(SB_CTL, value, TRUE);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    const QScopedValueRollback<bool> lockout(m_bLockoutNotify, true);
    DoDataExchange(&dx);
    return dx.HasFailed() ? FALSE : TRUE;
}
