/*
 * Routes commands through a view to its document and prints the view's one page, on the printer or
 * in a preview. OnCmdMsg keeps the running command in m_nCommand, from which OnFilePrint learns
 * whether to print directly. Both printing handlers first ask OnPreparePrinting, then have
 * printPage run the drawing steps on a device from the printing module.
 */
#include "platform/docview/View.h"

#include "platform/docview/Document.h"
#include "platform/docview/FrameWnd.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/MessageBox.h"
#include "platform/window/ModalOwner_p.h"
#include "platform/docview/PrintModule_p.h"
#include "platform/docview/Printer_p.h"
#include "platform/window/QtHandle.h"

#include <QPainter>
#include <QString>

IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

// Runs the view's printing steps on pDevice for the one page a view prints.
bool printPage(CView *pView, QPaintDevice *pDevice, CPrintInfo *pInfo)
{
    QPainter painter;
    // When the painter cannot start, no step runs, so OnBeginPrinting and OnEndPrinting stay
    // paired.
    if (!pDevice || !painter.begin(pDevice))
        return false;
    CDC dc(reinterpret_cast<HDC>(&painter));
    pView->OnBeginPrinting(&dc, pInfo);
    pView->OnPrint(&dc, pInfo);
    pView->OnEndPrinting(&dc, pInfo);
    // Ended explicitly, as the painter's destructor could not report a failure.
    return painter.end();
}

} // namespace

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd *CView::GetParentFrame() const
{
    const QWidget *pWidget = AfxWidget(this);
    // Climbs from the parent, so the nearest enclosing frame is found.
    for (QWidget *p = pWidget ? pWidget->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto *pFrame = dynamic_cast<CFrameWnd *>(CWnd::FromHandle(AfxHandleOf(p))))
            return pFrame;
    }
    return nullptr;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // Saved because a handler may route another command through this view before it returns.
    const UINT nOuterCommand = m_nCommand;
    if (nCode == CN_COMMAND && !pHandlerInfo)
        m_nCommand = nID;
    BOOL bHandled = CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    m_nCommand = nOuterCommand;
    if (!bHandled && m_pDocument)
        bHandled = m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return bHandled;
}

BOOL CView::DoPreparePrinting(CPrintInfo *pInfo)
{
    if (pInfo->m_bDirect || pInfo->m_bPreview)
        return TRUE;
    const AfxPrintModule *pModule = AfxPrintFunctions();
    if (!pModule)
        return FALSE;
    const AfxModalOwner owner(AfxWidget(this));
    return pModule->pRunPrintDialog(owner.Owner(), QStringLiteral("Print")) ? TRUE : FALSE;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    info.m_bDirect = m_nCommand == ID_FILE_PRINT_DIRECT ? TRUE : FALSE;
    // Cleared first, so that a cancelled dialog also counts as not printed.
    AfxSetLastPrintSucceeded(false);
    if (!OnPreparePrinting(&info))
        return;
    // Direct printing passes DoPreparePrinting without loading the module, so it can still be null
    // here.
    const AfxPrintModule *pModule = AfxPrintFunctions();
    const bool bPrinted = pModule && printPage(this, pModule->pDevice(pModule->pPrinter()), &info);
    AfxSetLastPrintSucceeded(bPrinted);
    if (!bPrinted)
        AfxMessageBox("The document could not be printed: no printer is ready to print it.");
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    const AfxPrintModule *pModule = AfxPrintFunctions();
    if (!pModule)
        return;
    const AfxModalOwner owner(AfxWidget(this));
    // The callback refers to the local info, so it must not be called after pRunPreview returns.
    pModule->pRunPreview(
        owner.Owner(), QStringLiteral("Print Preview"),
        [this, &info](QPaintDevice *pDevice) { return printPage(this, pDevice, &info); });
}
