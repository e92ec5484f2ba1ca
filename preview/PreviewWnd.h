#pragma once

// CPreviewWnd: the preview of the material on a lit test object. Every frame reads the
// display settings from the main window and the material from its active view; the user
// turns the object by dragging with the left button, and a drag released while moving spins.

#include "preview/OGLWindow.h"

#include "platform/core/Point.h"

class CPreviewWnd : public COGLWindow
{
public:
    // Creates the window hidden, sets it up and leaves its rendering context current.
    explicit CPreviewWnd(CWnd *pParent);

    float m_fAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fSpinY = 0.0f;
    float m_fSpinX = 0.0f;
    BOOL m_bMoved = FALSE;
    // A drag that enters the window without a press in it measures from here.
    CPoint m_ptLast;

    void InitGL() override;
    void DrawScene() override;

    static constexpr UINT_PTR kSpinTimer = 4;
    static constexpr UINT kSpinInterval = 100;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    // The display menu at the click point, for the main window to act on.
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

private:
    void RepaintNow();
};
