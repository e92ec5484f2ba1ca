#include "platform/WinApp.h"

#include "platform/Resource.h"
#include "platform/ShellOpen.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QList>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

CWinApp *g_pApp = nullptr;

// Display faults end the editor with one line and status 1 instead of Qt's abort (a core
// dump) or its exit() from inside the event loop, which runs destructors against a dead
// connection. Until the connection stands, Qt's own start-up warnings are held back: when
// the start fails they would only repeat the one line in more words.
QtMessageHandler g_pPreviousHandler = nullptr;
bool g_bStarting = false;
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString strText;
};
QList<HeldMessage> *g_pHeldMessages = nullptr;

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &strText)
{
    if (g_pPreviousHandler) {
        g_pPreviousHandler(type, context, strText);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, strText)));
}

[[noreturn]] void endForDisplay(const char *pszLine)
{
    std::fputs(pszLine, stderr);
    std::fflush(stderr);
    _exit(1);
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &strText)
{
    if (strText.startsWith(QLatin1String("The X11 connection broke")))
        endForDisplay("velto: the connection to the display was lost\n");
    if (g_bStarting) {
        if (type == QtFatalMsg)
            endForDisplay("velto: cannot connect to the display (is DISPLAY right?)\n");
        if (g_pHeldMessages) {
            g_pHeldMessages->append({ type, QByteArray(context.category ? context.category : ""),
                                      strText });
            return;
        }
    }
    passOn(type, context, strText);
}

void releaseHeldMessages()
{
    g_bStarting = false;
    if (!g_pHeldMessages)
        return;
    for (const HeldMessage &message : qAsConst(*g_pHeldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        passOn(message.type, context, message.strText);
    }
    delete g_pHeldMessages;
    g_pHeldMessages = nullptr;
}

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
    g_pPreviousHandler = qInstallMessageHandler(onQtMessage);
    g_pHeldMessages = new QList<HeldMessage>;
    g_bStarting = true;
    QApplication application(argc, argv);
    releaseHeldMessages();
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
