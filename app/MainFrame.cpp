#include "app/MainFrame.h"

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT &cs)
{
    cs.cx = 680;
    cs.cy = 520;
    return CFrameWnd::PreCreateWindow(cs);
}
