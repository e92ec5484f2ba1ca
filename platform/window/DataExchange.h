#pragma once

// Dialog data exchange: members to controls and back (DDX_Text for floats, DDX_Scroll), a
// control's own object bound to it (DDX_Control) and the range check DDV_MinMaxFloat; a
// failed read stops the exchange at that step.
// Leaves out: DDX_Text for other types than float, DDX_Check, DDX_Radio, DDX_CBString and the
// other DDV_ checks.

#include "platform/core/WinTypes.h"

class CWnd;

class CDataExchange
{
public:
    CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate),
          m_pDlgWnd(pDlgWnd)
    {
    }

    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;

    // The control nIDC, remembered as the one that a later check or failure is about (an edit
    // box has its text selected then); null once the exchange has failed.
    CWnd *PrepareCtrl(int nIDC, bool bEdit = false);

    // Puts the focus into the last prepared control and stops the rest of the exchange.
    void Fail();
    bool HasFailed() const { return m_bFailed; }

private:
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
    bool m_bFailed = false;
};

void DDX_Text(CDataExchange *pDX, int nIDC, float &value);
void DDV_MinMaxFloat(CDataExchange *pDX, const float &value, float minVal, float maxVal);
void DDX_Scroll(CDataExchange *pDX, int nIDC, int &value);
// Binds rControl to control nIDC on the first exchange with each new window, both ways.
void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl);
