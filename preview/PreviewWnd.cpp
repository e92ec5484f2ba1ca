#include "preview/PreviewWnd.h"

#include "platform/docview/FrameWnd.h"
#include "platform/window/Menu.h"
#include "platform/core/Rect.h"
#include "platform/docview/View.h"
#include "platform/gl/Wgl.h"
#include "platform/docview/WinApp.h"
#include "preview/DisplaySource.h"
#include "preview/MaterialSource.h"
#include "preview/Scene.h"
#include "res/MenuIds.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

constexpr float kTurnPerClient = 60.0f;

} // namespace

BEGIN_MESSAGE_MAP(CPreviewWnd, COGLWindow)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CPreviewWnd::CPreviewWnd(CWnd *pParent)
    : COGLWindow(pParent)
{
    // Named, not dispatched: a class derived from this one is not built yet.
    COGLWindow::SetupPixelFormat();
    CPreviewWnd::InitGL();
}

void CPreviewWnd::InitGL()
{
    // A failed set-up leaves no context: then the OpenGL state has nowhere to go.
    if (!m_hRC || wglGetCurrentContext() != m_hRC)
        return;
    InitPreviewGL();
}

void CPreviewWnd::DrawScene()
{
    CWinApp *pApp = AfxGetApp();
    CWnd *pMainWnd = pApp ? pApp->m_pMainWnd : nullptr;
    const auto *pDisplay = dynamic_cast<const CDisplaySource *>(pMainWnd);
    const auto *pFrame = dynamic_cast<const CFrameWnd *>(pMainWnd);
    const auto *pMaterial
        = dynamic_cast<const CMaterialSource *>(pFrame ? pFrame->GetActiveView() : nullptr);
    // Nothing to show without the frame's settings and the view's material.
    if (!pDisplay || !pMaterial)
        return;
    DrawPreviewScene(pMaterial->GetPreviewMaterial(), pDisplay->GetDisplaySettings(), m_fAngleX,
                     m_fAngleY);
}

void CPreviewWnd::OnSize([[maybe_unused]] UINT nType, int cx, int cy)
{
    if (wglGetCurrentContext())
        glViewport(0, 0, cx, cy);
    Default();
}

void CPreviewWnd::OnLButtonDown([[maybe_unused]] UINT nFlags, CPoint point)
{
    m_ptLast = point;
    SetCapture();
    m_fSpinX = 0.0f;
    m_fSpinY = 0.0f;
    Default();
}

void CPreviewWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON))
        return;
    if (std::abs(m_ptLast.x - point.x) <= 1 && std::abs(m_ptLast.y - point.y) <= 1) {
        m_bMoved = FALSE;
        return;
    }
    CRect rect;
    GetClientRect(&rect);
    // A window of no width or height cannot be dragged across; it turns as one of 1 pixel.
    const double dWidth = rect.Width() > 0 ? rect.Width() : 1;
    const double dHeight = rect.Height() > 0 ? rect.Height() : 1;
    m_fSpinY
        = static_cast<float>(static_cast<double>(point.x - m_ptLast.x) / dWidth * kTurnPerClient);
    m_fSpinX
        = static_cast<float>(static_cast<double>(point.y - m_ptLast.y) / dHeight * kTurnPerClient);
    m_ptLast = point;
    m_fAngleY += m_fSpinY;
    m_fAngleX += m_fSpinX;
    RepaintNow();
    m_bMoved = TRUE;
}

void CPreviewWnd::OnLButtonUp([[maybe_unused]] UINT nFlags, [[maybe_unused]] CPoint point)
{
    ReleaseCapture();
    if (m_bMoved) {
        SetTimer(kSpinTimer, kSpinInterval, nullptr);
    } else {
        KillTimer(kSpinTimer);
        m_fSpinX = 0.0f;
        m_fSpinY = 0.0f;
    }
    Default();
}

void CPreviewWnd::OnRButtonDown([[maybe_unused]] UINT nFlags, CPoint point)
{
    CMenu menu;
    // Without its menu a right click has nothing to offer.
    if (!menu.Attach(LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_DISPLAY_MENU), RT_MENU),
                               MAKEINTRESOURCE(IDR_DISPLAY_MENU))))
        return;
    CMenu *pPopup = CMenu::FromHandle(GetSubMenu(menu.m_hMenu, 0));
    CRect rect;
    GetWindowRect(&rect);
    CWinApp *pApp = AfxGetApp();
    // The main window gets the menu's initialisation and its command; the preview has no
    // border, so its client area begins at the window rectangle's corner.
    const HWND hSelf = m_hWnd;
    if (pPopup) {
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x + rect.left, point.y + rect.top,
                               pApp ? pApp->m_pMainWnd : nullptr);
    }
    // The menu ran a message loop: the window, and this object with it, may be gone.
    if (CWnd::FromHandle(hSelf) != this)
        return;
    Default();
    menu.DestroyMenu();
}

void CPreviewWnd::OnTimer([[maybe_unused]] UINT_PTR nIDEvent)
{
    m_fAngleY += m_fSpinY;
    m_fAngleX += m_fSpinX;
    RepaintNow();
    Default();
}

void CPreviewWnd::RepaintNow()
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
