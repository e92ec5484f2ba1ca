#pragma once

// CView: a window inside a frame that shows the document; it deletes itself with its window.

#include "platform/Wnd.h"

class CView : public CWnd
{
public:
    // Runs when the frame (re)initialises its document; a view fills itself here.
    virtual void OnInitialUpdate() {}

protected:
    void PostNcDestroy() override { delete this; }

    DECLARE_MESSAGE_MAP()
};
