#include "platform/WinApp.h"

#include "platform/Resource.h"
#include "platform/ShellOpen.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

namespace {

CWinApp *g_pApp = nullptr;

} // namespace

CWinApp::CWinApp()
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    delete m_pShellOpenServer;
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

CDocument *CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    (void)lpszFileName;
    return nullptr;
}

int CWinApp::Run()
{
    return QApplication::exec();
}

CWinApp *AfxGetApp()
{
    return g_pApp;
}

int AfxWinMain(int argc, char **argv)
{
    // Qt aborts when it finds no window system; say so in one line instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs("velto: no display to show the editor on (DISPLAY is not set)\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // Fusion's horizontal bars have the arrows and page areas that the line and page
    // actions need.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QString::fromUtf8(AfxLoadString(AFX_IDS_APP_TITLE)));

    CWinApp *pApp = AfxGetApp();
    if (!pApp || !pApp->InitInstance()) {
        if (pApp && pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        // The running editor took the file: this start's work is done.
        return pApp && pApp->ShellOpenHandedOver() ? 0 : 1;
    }
    const int nResult = pApp->Run();
    if (pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow();
    return nResult;
}
