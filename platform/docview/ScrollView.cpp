#include "platform/docview/ScrollView.h"

#include "platform/window/QtHandle.h"

#include <QScrollArea>
#include <QScrollBar>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar)
{
    if (pScrollBar)
        return;
    auto *pArea = qobject_cast<QScrollArea *>(AfxWidget(this));
    if (!pArea)
        return;
    QScrollBar *pBar = pArea->horizontalScrollBar();
    const int nLine = pBar->singleStep();
    const int nPage = pBar->pageStep();
    switch (nSBCode) {
    case SB_LINELEFT:
        pBar->setValue(pBar->value() - nLine);
        break;
    case SB_LINERIGHT:
        pBar->setValue(pBar->value() + nLine);
        break;
    case SB_PAGELEFT:
        pBar->setValue(pBar->value() - nPage);
        break;
    case SB_PAGERIGHT:
        pBar->setValue(pBar->value() + nPage);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pBar->setValue(static_cast<int>(nPos));
        break;
    case SB_LEFT:
        pBar->setValue(pBar->minimum());
        break;
    case SB_RIGHT:
        pBar->setValue(pBar->maximum());
        break;
    default:
        break;
    }
}
