#pragma once

// CClientDC: the client-area device context of a window, held as long as the object lives.
// A child window has one device context for its whole life, so every CClientDC of it carries
// the same handle; a window that is no child window of CWnd::Create gives a null m_hDC.
// Leaves out: GDI drawing, whole-window (non-client) contexts.

#include "platform/core/DC.h"

class CWnd;

class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd *pWnd);
};
