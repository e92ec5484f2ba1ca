#pragma once

// The user's hand on the form's value boxes: keys typed into a box with the focus, and the
// box's own context menu, plus the members that belong to each box.

#include "form/VeltoView.h"

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

struct ValueBox
{
    int nBox;
    int nBar;
    float CVeltoView::*pValue;
    int CVeltoView::*pPos;
};

// The ten value boxes in the order the form shows them, ambient red first.
const QList<ValueBox> &valueBoxes();
const ValueBox &valueBox(int nBox);

// Starts box nBox at fValue, its slider at nPosition unless that is -1, shown in the form and
// its code text as an edit would leave them.
void startBoxAt(CVeltoView *pView, int nBox, float fValue, int nPosition = -1);

// The twenty numbers of the material, values first, to see that nothing else moved.
QList<double> materialMembers(const CVeltoView *pView);

// Gives pEdit the keyboard focus in its active window; false when that did not happen within
// nTimeoutMs.
bool focusBox(QLineEdit *pEdit, int nTimeoutMs = 5000);

// Moves the caret to nFrom by keys and selects nLength characters after it with Shift.
void selectByKeys(QLineEdit *pEdit, qsizetype nFrom, qsizetype nLength);

// Types strKeys one key at a time; '\b' stands for Backspace.
void typeKeys(QLineEdit *pEdit, const QString &strKeys);

// Opens pEdit's context menu as a right click would and chooses the item whose text, less
// its shortcut, is strItem ("&Paste", "Cu&t", "&Undo", "Delete", ...). False when the menu
// did not open within nTimeoutMs or had no such item enabled.
bool chooseFromContextMenu(QLineEdit *pEdit, const QString &strItem, int nTimeoutMs = 5000);

// Hands the activation back to pWindow, as a window manager does once a message box is
// gone; the bare X server under test has none. False when it did not happen within nTimeoutMs.
bool reactivate(QWidget *pWindow, int nTimeoutMs = 5000);
