#pragma once

// A started-up form whose preview is laid out at a given client size and on the screen, for
// tests that read back what it draws.

#include "preview/PreviewWnd.h"
#include "tests/support/FormFixture.h"

class PreviewSized
{
public:
    PreviewSized(int nWidth, int nHeight);

    FormFixture form;
    CPreviewWnd *preview() const { return form.view()->m_pPreview; }
    // Repaints the preview now and reads the frame back.
    QImage draw() const;
    bool ready() const { return m_bReady; }

private:
    bool m_bReady = false;
};
