/*
 * Gives CView a message map without entries of its own, chained to CWnd's.
 */
#include "platform/View.h"

BEGIN_MESSAGE_MAP(CView, CWnd)
END_MESSAGE_MAP()
