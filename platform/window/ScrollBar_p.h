#pragma once

// The scroll-bar control as the dialog builder makes it, for the seam's files and the tests.

class CScrollBar;
class QWidget;

// A horizontal scroll-bar control that reports its actions to its owner as WM_HSCROLL.
CScrollBar *AfxCreateScrollBarControl(QWidget *pParent, int nDlgCtrlID);
