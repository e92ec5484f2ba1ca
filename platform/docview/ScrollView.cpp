/*
 * Turns horizontal scroll codes into moves of the scroll bar that belongs to the QScrollArea
 * behind the view.
 */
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
    auto *pArea = qobject_cast<QScrollArea *>(AfxWidget(this));
    if (pScrollBar || !pArea)
        return;
    // The bar's actions for the codes SB_LINELEFT (0) to SB_RIGHT (7); the thumb codes carry
    // their position instead.
    static constexpr QAbstractSlider::SliderAction kActions[] = {
        QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd,
        QAbstractSlider::SliderPageStepSub,   QAbstractSlider::SliderPageStepAdd,
        QAbstractSlider::SliderMove,          QAbstractSlider::SliderMove,
        QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum,
    };
    QScrollBar *pBar = pArea->horizontalScrollBar();
    // The thumb codes come first because they also index the table, at its two SliderMove entries,
    // which would ignore nPos. A code above SB_RIGHT, such as SB_ENDSCROLL (8), moves nothing and
    // never reaches the table.
    if (nSBCode == SB_THUMBPOSITION || nSBCode == SB_THUMBTRACK)
        pBar->setValue(static_cast<int>(nPos));
    else if (nSBCode <= SB_RIGHT)
        pBar->triggerAction(kActions[nSBCode]);
}
