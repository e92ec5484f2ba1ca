/*
 * Builds a form's controls from a dialog template inside a borderless scroll area, makes that area
 * the view's window, and calls UpdateData before the first update.
 */
#include "platform/docview/FormView.h"

#include "platform/window/DialogTemplate_p.h"
#include "platform/window/QtHandle.h"

#include <QMainWindow>
#include <QScrollArea>

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate)
    : m_nIDTemplate(nIDTemplate)
{
}

BOOL CFormView::Create(CWnd *pParentWnd)
{
    QWidget *pParent = AfxClientWidget(pParentWnd);
    auto *pArea = new QScrollArea(pParent);
    pArea->setFrameShape(QFrame::NoFrame);
    // Only the template's tab stops take the focus, not the scrolling window around them.
    pArea->setFocusPolicy(Qt::NoFocus);
    auto *pContent = new QWidget;
    if (!AfxCreateDialogControls(pContent, m_nIDTemplate)) {
        // The content has no parent until setWidget hands it to the area, so a failure here must
        // delete both.
        delete pContent;
        delete pArea;
        return FALSE;
    }
    pArea->setWidget(pContent);
    AfxAttachWindow(this, pArea, 0, AfxOwnership::ObjectOwnsWindow);
    // Under any other kind of parent the area stays a plain child.
    if (auto *pFrame = qobject_cast<QMainWindow *>(pParent))
        pFrame->setCentralWidget(pArea);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}
