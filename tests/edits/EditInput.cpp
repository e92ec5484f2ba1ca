#include "tests/edits/EditInput.h"

#include "res/resource.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// The list is static, so references to its entries stay valid until the program ends.
const QList<ValueBox> &valueBoxes()
{
    static const QList<ValueBox> boxes = {
        { IDC_AMB_R, IDC_AMB_R_BAR, &CVeltoView::m_fAmbR, &CVeltoView::m_nAmbRPos },
        { IDC_AMB_G, IDC_AMB_G_BAR, &CVeltoView::m_fAmbG, &CVeltoView::m_nAmbGPos },
        { IDC_AMB_B, IDC_AMB_B_BAR, &CVeltoView::m_fAmbB, &CVeltoView::m_nAmbBPos },
        { IDC_DIFF_R, IDC_DIFF_R_BAR, &CVeltoView::m_fDiffR, &CVeltoView::m_nDiffRPos },
        { IDC_DIFF_G, IDC_DIFF_G_BAR, &CVeltoView::m_fDiffG, &CVeltoView::m_nDiffGPos },
        { IDC_DIFF_B, IDC_DIFF_B_BAR, &CVeltoView::m_fDiffB, &CVeltoView::m_nDiffBPos },
        { IDC_SPEC_R, IDC_SPEC_R_BAR, &CVeltoView::m_fSpecR, &CVeltoView::m_nSpecRPos },
        { IDC_SPEC_G, IDC_SPEC_G_BAR, &CVeltoView::m_fSpecG, &CVeltoView::m_nSpecGPos },
        { IDC_SPEC_B, IDC_SPEC_B_BAR, &CVeltoView::m_fSpecB, &CVeltoView::m_nSpecBPos },
        { IDC_SHINE, IDC_SHINE_BAR, &CVeltoView::m_fShine, &CVeltoView::m_nShinePos },
    };
    return boxes;
}

// nBox must be an edit's id from the table, not a slider's; any other id ends the test program
// through qFatal.
const ValueBox &valueBox(int nBox)
{
    for (const ValueBox &box : valueBoxes()) {
        if (box.nBox == nBox)
            return box;
    }
    qFatal("no value box %d", nBox);
}

// A position of -1 leaves the position member alone, so value and position can be set to disagree.
// The members are written before UpdateData(FALSE) carries them into the controls.
void startBoxAt(CVeltoView *pView, int nBox, float fValue, int nPosition)
{
    const ValueBox &box = valueBox(nBox);
    pView->*box.pValue = fValue;
    if (nPosition != -1)
        pView->*box.pPos = nPosition;
    pView->UpdateData(FALSE);
    pView->Refresh();
}

// Ten values, then ten positions in the same order: entry i and entry i + 10 belong to one box, as
// 9 and 19 do for shininess.
QList<double> materialMembers(const CVeltoView *pView)
{
    QList<double> members;
    for (const ValueBox &box : valueBoxes())
        members << static_cast<double>(pView->*box.pValue);
    for (const ValueBox &box : valueBoxes())
        members << pView->*box.pPos;
    return members;
}

bool reactivate(QWidget *pWindow, int nTimeoutMs)
{
    // Qt's idea of the active window can lag behind the server's: a focus change the server
    // made (a closed message box's focus going back to the root) may not have arrived yet, and
    // an activation asked for while it was on its way is undone by it. Each look first takes
    // in what the server has sent, and the activation is asked for again while it is missing.
    return waitUntil(
        [pWindow]() {
            QGuiApplication::sync();
            if (pWindow->isActiveWindow())
                return true;
            // An activation that arrives while a pop-up is still open is taken by Qt's
            // window side and dropped by its widget side, as a late event of the pop-up's;
            // asking again then changes nothing on either side, since the server's focus is
            // already there. The activation that arrived is handed on to the widgets.
            if (QGuiApplication::focusWindow() == pWindow->windowHandle()
                && !QApplication::activePopupWidget()) {
                QApplication::setActiveWindow(pWindow);
                return pWindow->isActiveWindow();
            }
            pWindow->activateWindow();
            return false;
        },
        nTimeoutMs);
}

bool focusBox(QLineEdit *pEdit, int nTimeoutMs)
{
    const QDeadlineTimer deadline(nTimeoutMs);
    // The focus goes with the activation: a window that loses it on the way takes the focus
    // widget along, so both are asked for again until the box holds the focus.
    return waitUntil(
        [pEdit, &deadline]() {
            if (!reactivate(pEdit->window(), static_cast<int>(deadline.remainingTime())))
                return false;
            if (QApplication::focusWidget() != pEdit)
                pEdit->setFocus(Qt::MouseFocusReason);
            QGuiApplication::sync();
            return QApplication::focusWidget() == pEdit && pEdit->window()->isActiveWindow();
        },
        nTimeoutMs);
}

// Starts from Home, so an earlier caret or selection does not matter. In "0.215", from 2 with
// length 3 selects "215".
void selectByKeys(QLineEdit *pEdit, qsizetype nFrom, qsizetype nLength)
{
    QTest::keyClick(pEdit, Qt::Key_Home);
    for (qsizetype i = 0; i < nFrom; ++i)
        QTest::keyClick(pEdit, Qt::Key_Right);
    for (qsizetype i = 0; i < nLength; ++i)
        QTest::keyClick(pEdit, Qt::Key_Right, Qt::ShiftModifier);
}

// A '\b' in the string stands for Backspace, so "12\b3" leaves "13" in an empty box. Other
// characters must be Latin-1, as toLatin1() returns 0 for the rest.
void typeKeys(QLineEdit *pEdit, const QString &strKeys)
{
    for (const QChar ch : strKeys) {
        if (ch == QLatin1Char('\b'))
            QTest::keyClick(pEdit, Qt::Key_Backspace);
        else
            QTest::keyClick(pEdit, ch.toLatin1());
    }
}

bool chooseFromContextMenu(QLineEdit *pEdit, const QString &strItem, int nTimeoutMs)
{
    return chooseFromContextMenu(pEdit, pEdit->rect().center(), strItem, nTimeoutMs);
}
