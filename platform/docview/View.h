#pragma once

// CView: a window inside a frame that shows the document; it deletes itself with its window.
//
// Offers: the document it shows, commands routed to the view first and then to its document,
// and the framework's printing: OnFilePrint (ID_FILE_PRINT with the print dialog,
// ID_FILE_PRINT_DIRECT without it) and OnFilePrintPreview, which run the printing steps
// OnPreparePrinting, OnBeginPrinting, OnPrint for the one page and OnEndPrinting on the
// application's printer (Printer_p.h). Leaves out: drawing on screen through OnDraw,
// several pages, printer device contexts that can draw.

#include "platform/core/DC.h"
#include "platform/docview/PrintInfo.h"
#include "platform/window/Wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

public:
    // Leaves its document, which lives on.
    ~CView() override;

    // CWnd's own Create stays callable beside the view's.
    using CWnd::Create;
    // Creates the view's window as the client area of pParentWnd; FALSE when it cannot.
    virtual BOOL Create([[maybe_unused]] CWnd *pParentWnd) { return FALSE; }

    // Runs when the frame (re)initialises its document; a view fills itself here.
    virtual void OnInitialUpdate() {}

    CDocument *GetDocument() const { return m_pDocument; }
    // The frame around the view, or null.
    CFrameWnd *GetParentFrame() const;

    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra = nullptr,
                  AFX_CMDHANDLERINFO *pHandlerInfo = nullptr) override;

    CDocument *m_pDocument = nullptr;

    // The printing steps; printing ends when OnPreparePrinting returns FALSE.
    virtual BOOL OnPreparePrinting(CPrintInfo *pInfo) { return DoPreparePrinting(pInfo); }
    virtual void OnBeginPrinting([[maybe_unused]] CDC *pDC, [[maybe_unused]] CPrintInfo *pInfo) {}
    virtual void OnPrint([[maybe_unused]] CDC *pDC, [[maybe_unused]] CPrintInfo *pInfo) {}
    virtual void OnEndPrinting([[maybe_unused]] CDC *pDC, [[maybe_unused]] CPrintInfo *pInfo) {}

protected:
    // Shows the print dialog (not for direct printing or the preview); FALSE when cancelled.
    BOOL DoPreparePrinting(CPrintInfo *pInfo);
    void OnFilePrint();
    void OnFilePrintPreview();

    void PostNcDestroy() override { delete this; }

private:
    // The command being handled, which tells direct printing from printing with the dialog.
    UINT m_nCommand = 0;
};
