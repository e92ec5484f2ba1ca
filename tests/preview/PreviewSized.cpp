#include "PreviewSized.h"

#include "tests/support/PreviewFrame.h"

#include <QTest>

PreviewSized::PreviewSized(int nWidth, int nHeight)
{
    CPreviewWnd *pPreview = preview();
    if (!pPreview)
        return;
    pPreview->SetWindowPos(&CWnd::wndTop, 0, 0, nWidth, nHeight, 0);
    m_bReady = WaitForPreviewExposed(pPreview);
    // The window system takes the new size in its own time; the frame must be of it.
    m_bReady = m_bReady && QTest::qWaitFor([this, nWidth, nHeight]() {
                   return draw().size() == QSize(nWidth, nHeight);
               });
}

QImage PreviewSized::draw() const
{
    CPreviewWnd *pPreview = preview();
    pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return PreviewFrame(pPreview);
}
