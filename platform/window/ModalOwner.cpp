#include "platform/window/ModalOwner_p.h"

namespace {
CWnd *const *g_ppMainWnd = nullptr;
} // namespace

void AfxSetMainWndSource(CWnd *const *ppMainWnd) { g_ppMainWnd = ppMainWnd; }

CWnd *AfxMainWnd() { return g_ppMainWnd ? *g_ppMainWnd : nullptr; }

AfxModalOwner::AfxModalOwner(QWidget *pOwner)
    : m_pOwner(pOwner ? pOwner->window() : nullptr)
{
}

AfxModalOwner::~AfxModalOwner()
{
    // The dialog's loop may have seen the owner go.
    if (m_pOwner && m_pOwner->isVisible())
        m_pOwner->activateWindow();
}
