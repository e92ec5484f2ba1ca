#pragma once

// CScrollView: a view whose content scrolls when its window is smaller than the content.
// Leaves out: SetScrollSizes, mapping modes, scaling to fit.

#include "platform/docview/View.h"

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)

protected:
    // Scrolls the content by the classic codes; the view's own bar is the one addressed.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);

    DECLARE_MESSAGE_MAP()
};
