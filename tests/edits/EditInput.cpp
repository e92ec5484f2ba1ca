/*
 * Gives the edit tests one table that ties each value box to its slider and to the view's two
 * members for it, and helpers that act on a line edit as a user would. The table drives both the
 * setup of a box and the reading of the members, so their order follows its rows. The focus
 * helpers wait for the window system and return false when the wait fails.
 */
#include "tests/edits/EditInput.h"

#include "res/resource.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/Wait.h"

#include <QApplication>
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

bool reactivate(QWidget *pWindow)
{
    if (!pWindow->isActiveWindow())
        pWindow->activateWindow();
    return waitUntil([pWindow]() { return pWindow->isActiveWindow(); });
}

bool focusBox(QLineEdit *pEdit)
{
    // QApplication::focusWidget() names a widget only in the active window, so activation comes
    // first.
    if (!reactivate(pEdit->window()))
        return false;
    // With the mouse as reason a line edit keeps its selection as it is, whereas a tab focus would
    // select the whole text.
    pEdit->setFocus(Qt::MouseFocusReason);
    return waitUntil([pEdit]() { return QApplication::focusWidget() == pEdit; });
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

bool chooseFromContextMenu(QLineEdit *pEdit, const QString &strItem)
{
    return chooseFromContextMenu(pEdit, pEdit->rect().center(), strItem);
}
