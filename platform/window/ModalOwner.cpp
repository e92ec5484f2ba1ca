#include "platform/window/ModalOwner.h"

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
