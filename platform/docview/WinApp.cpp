#include "platform/docview/WinApp.h"

#include "platform/docview/AppStyle_p.h"
#include "platform/docview/CommandLineInfo.h"
#include "platform/docview/Document.h"
#include "platform/offscreen/DriverPreload_p.h"
#include "platform/core/FrameworkIds.h"
#include "platform/window/FirstFrame_p.h"
#include "platform/window/ModalOwner_p.h"
#include "platform/docview/PrintModule_p.h"
#include "platform/docview/Printer_p.h"
#include "platform/docview/QtOptions.h"
#include "platform/window/QtHandle.h"
#include "platform/core/Printf.h"
#include "platform/core/Resource.h"
#include "platform/docview/SingleDocTemplate.h"
#include "platform/shell/ShellOpen.h"
#include "platform/shell/ShellRegistration.h"
#include "platform/window/Wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

CWinApp *g_pApp = nullptr;

constexpr int kLatestRegistrationMs = 3000;

// Display faults end the editor with one line and status 1 instead of Qt's abort (a core
// dump) or its exit() from inside the event loop, which runs destructors against a dead
// connection. Until the connection stands, Qt's own start-up warnings are held back, as a
// start that works has no use for them; when the start fails they follow the one line, since
// they name the reason (no server on that number, no authority, a library missing).
QtMessageHandler g_pPreviousHandler = nullptr;
bool g_bStarting = false;
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString strText;
};
QList<HeldMessage> g_heldMessages;

void writeToStderr(QtMsgType type, const QMessageLogContext &context, const QString &strText)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, strText)));
}

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &strText)
{
    (g_pPreviousHandler ? g_pPreviousHandler : writeToStderr)(type, context, strText);
}

void replayHeldMessages(QtMessageHandler pHandler)
{
    for (const HeldMessage &message : qAsConst(g_heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        pHandler(message.type, context, message.strText);
    }
}

// The line for a display that cannot be reached: the display and the platform that Qt tries,
// as it chooses one (the named platform, the first of QT_QPA_PLATFORM's list, the session's
// type, else X11), so that a Wayland start is not sent to look at DISPLAY.
std::string g_strCannotConnect;

std::string cannotConnectLine(const char *pszPlatform)
{
    std::string strPlatform;
    const char *pszList = std::getenv("QT_QPA_PLATFORM");
    const char *pszSession = std::getenv("XDG_SESSION_TYPE");
    if (pszPlatform && *pszPlatform)
        strPlatform = pszPlatform;
    else if (pszList && *pszList)
        strPlatform = std::string(pszList).substr(0, std::string(pszList).find(';'));
    else if (pszSession && std::strcmp(pszSession, "wayland") == 0)
        strPlatform = "wayland";
    else
        strPlatform = "xcb";
    const bool bWayland = strPlatform.rfind("wayland", 0) == 0;
    const char *pszDisplay = std::getenv(bWayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    const std::string strDisplay = pszDisplay && *pszDisplay ? pszDisplay
        : bWayland                                           ? "wayland-0"
                                                             : "(none)";
    return "cannot connect to the " + std::string(bWayland ? "Wayland display " : "display ")
        + strDisplay + " on the " + strPlatform + " platform";
}

[[noreturn]] void endForDisplay(const char *pszMessage, bool bWithHeld = false)
{
    AfxPrintErrorLine(pszMessage);
    // Qt's fatal text itself only says the start failed, and suggests reinstalling: left out.
    if (bWithHeld)
        replayHeldMessages(writeToStderr);
    std::fflush(stderr);
    _exit(1);
}

// A server that goes away during a request makes Qt warn about that request first (a
// shared-memory segment it could not make) and only then notice the broken connection.
bool x11ConnectionBroken(const QMessageLogContext &context)
{
    if (!context.category || std::strcmp(context.category, "qt.qpa.xcb") != 0)
        return false;
    auto *pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 && pX11->connection() && xcb_connection_has_error(pX11->connection()) != 0;
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &strText)
{
    if (strText.startsWith(QLatin1String("The X11 connection broke"))
        || (!g_bStarting && x11ConnectionBroken(context)))
        endForDisplay("the connection to the display was lost");
    if (g_bStarting) {
        if (type == QtFatalMsg)
            endForDisplay(g_strCannotConnect.c_str(), true);
        g_heldMessages.append(
            { type, QByteArray(context.category ? context.category : ""), strText });
        return;
    }
    passOn(type, context, strText);
}

void releaseHeldMessages()
{
    g_bStarting = false;
    replayHeldMessages(passOn);
    g_heldMessages.clear();
}

} // namespace

CWinApp::CWinApp()
{
    g_pApp = this;
    AfxSetMainWndSource(&m_pMainWnd);
    CShellOpenServer::SetOpenHandler([this](const std::string &strFileName) {
        OpenDocumentFile(strFileName.c_str());
        // Never lifted above a dialog of its own.
        QWidget *pWidget = AfxWidget(m_pMainWnd);
        if (pWidget && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
            pWidget->window()->raise();
            pWidget->window()->activateWindow();
        }
    });
}

CWinApp::~CWinApp()
{
    delete m_pShellOpenServer;
    delete m_pDocTemplate;
    if (g_pApp == this) {
        g_pApp = nullptr;
        AfxSetMainWndSource(nullptr);
        CShellOpenServer::SetOpenHandler(nullptr);
    }
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CDocument *CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (!m_pDocTemplate || !lpszFileName)
        return nullptr;
    // Relative names are the current directory's, as the user meant them when giving them.
    const QByteArray path = QFileInfo(QString::fromUtf8(lpszFileName)).absoluteFilePath().toUtf8();
    return m_pDocTemplate->OpenDocumentFile(*lpszFileName ? path.constData() : lpszFileName);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate *pTemplate)
{
    delete m_pDocTemplate;
    m_pDocTemplate = pTemplate;
}

void CWinApp::SetCommandLine(int argc, char **argv)
{
    m_arguments.clear();
    for (int i = 1; i < argc && argv && argv[i]; ++i)
        m_arguments.emplace_back(argv[i]);
}

void CWinApp::ParseCommandLine(CCommandLineInfo &rCmdInfo)
{
    for (const std::string &strArgument : m_arguments) {
        // A switch is "--" and a word; of the switches only --print means anything here.
        if (strArgument.size() > 2 && strArgument.compare(0, 2, "--") == 0) {
            if (strArgument == "--print")
                rCmdInfo.m_nShellCommand = CCommandLineInfo::FilePrint;
        } else if (rCmdInfo.m_strFileName.IsEmpty()) {
            rCmdInfo.m_strFileName = CString(strArgument);
            if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FileNew)
                rCmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo &rCmdInfo)
{
    m_nExitCode = 1;
    // This start makes a window of its own: its GL driver loads beside the window's building
    // (fonts, controls), which needs none of it, instead of after it.
    const auto beginWindow = [] {
        AfxBeginDriverPreload();
        AfxAfterFirstFrame(AfxEndDriverPreload);
    };
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        beginWindow();
        OnCmdMsg(ID_FILE_NEW, CN_COMMAND);
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        if (HandOverShellOpen(rCmdInfo.m_strFileName))
            return FALSE;
        beginWindow();
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd)
            return TRUE;
        // The message box said why; a terminal hears of it too.
        AfxPrintErrorLine("cannot open '" + rCmdInfo.m_strFileName.GetStdString() + "'");
        return FALSE;
    case CCommandLineInfo::FilePrint:
        beginWindow();
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd) {
            m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
            m_nExitCode = AfxLastPrintSucceeded() ? 0 : 1;
        }
        if (m_nExitCode != 0)
            AfxPrintErrorLine("cannot print '" + rCmdInfo.m_strFileName.GetStdString() + "'");
        // Printed or not, the application's work is done.
        return FALSE;
    }
    return FALSE;
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString strFilter;
    if (m_pDocTemplate)
        m_pDocTemplate->GetDocString(strFilter, CSingleDocTemplate::filterName);
    QString strFileName;
    {
        const AfxModalOwner owner(AfxWidget(m_pMainWnd));
        strFileName
            = QFileDialog::getOpenFileName(owner.Owner(), QStringLiteral("Open"), QString(),
                                           QString::fromUtf8(static_cast<const char *>(strFilter))
                                               + QStringLiteral(";;All Files (*)"));
    }
    if (!strFileName.isEmpty())
        OpenDocumentFile(strFileName.toUtf8().constData());
}

void CWinApp::OnFilePrintSetup()
{
    const AfxPrintModule *pModule = AfxPrintFunctions();
    if (!pModule)
        return;
    const AfxModalOwner owner(AfxWidget(m_pMainWnd));
    pModule->pRunPrintDialog(owner.Owner(), QStringLiteral("Print Setup"));
}

void CWinApp::OnAppExit()
{
    if (QWidget *pWidget = AfxWidget(m_pMainWnd))
        pWidget->close();
}

void CWinApp::EnableShellOpen()
{
    if (!m_pShellOpenServer)
        m_pShellOpenServer = new CShellOpenServer;
    m_pShellOpenServer->Listen();
}

BOOL CWinApp::HandOverShellOpen(LPCSTR lpszFileName)
{
    if (!m_pShellOpenServer || m_pShellOpenServer->IsListening() || !lpszFileName || !*lpszFileName)
        return FALSE;
    if (!CShellOpenServer::HandOver(lpszFileName))
        return FALSE;
    m_bShellOpenHandedOver = TRUE;
    return TRUE;
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    if (!m_pDocTemplate)
        return;
    // Nobody sees these files, and writing them took a tenth of the start: they are written
    // once the first frame is on the screen, or as the start ends when none came. Where they
    // go is taken now, from the environment the start was given.
    const CShellRegistration registration(
        AfxLoadString(AFX_IDS_APP_TITLE), m_pDocTemplate->GetDocString(),
        QCoreApplication::applicationFilePath().toStdString(), bCompat);
    m_pPendingRegistration = std::make_shared<std::function<void()>>(
        [registration, strDataHome = CShellRegistration::UserDataHome(),
         dataDirs = CShellRegistration::SystemDataDirs()] {
            registration.Register(strDataHome, dataDirs);
        });
    AfxAfterFirstFrame([pPending = std::weak_ptr<std::function<void()>>(m_pPendingRegistration)] {
        if (const std::shared_ptr<std::function<void()>> pRegister = pPending.lock())
            std::exchange(*pRegister, nullptr)();
    });
}

void CWinApp::FinishShellRegistration()
{
    if (m_pPendingRegistration && *m_pPendingRegistration)
        std::exchange(*m_pPendingRegistration, nullptr)();
    m_pPendingRegistration.reset();
}

CWinApp *AfxGetApp() { return g_pApp; }

int AfxWinMain(int argc, char **argv)
{
    CQtOptions options(argc, argv);
    // Qt aborts when it finds no window system; say so in one line instead. A platform or
    // display named on the command line asks for what it needs itself.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")
        && !std::getenv("QT_QPA_PLATFORM") && !options.ChoosesPlatform() && !options.Display()) {
        AfxPrintErrorLine("no display to show the editor on (DISPLAY is not set)");
        return 1;
    }
    // What the editor starts, and the name of its hand-over socket, follow the display it is on.
    if (options.Display())
        setenv("DISPLAY", options.Display(), 1);
    // A request written to a display that has just gone must fail with an error, which ends
    // the editor with its line on the lost display, instead of killing it by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    g_strCannotConnect = cannotConnectLine(options.Platform());
    // Its note is given: Qt would make the style only for the editor to replace it.
    unsetenv("QT_STYLE_OVERRIDE");
    g_pPreviousHandler = qInstallMessageHandler(onQtMessage);
    g_bStarting = true;
    // Only Qt's options reach Qt: it would take them anywhere, also after "--".
    int nQtArgc = options.QtArgc();
    QApplication application(nQtArgc, options.QtArgv());
    releaseHeldMessages();
    QApplication::setStyle(new AfxAppStyle);
    QApplication::setApplicationName(QString::fromUtf8(AfxLoadString(AFX_IDS_APP_TITLE)));

    CWinApp *pApp = AfxGetApp();
    if (!pApp)
        return 1;
    pApp->SetCommandLine(options.OwnArgc(), options.OwnArgv());
    // Without the message loop this start's work is done: the running editor took the file
    // (status 0), the file was printed or the start failed (ExitCode()).
    int nResult = 0;
    if (pApp->InitInstance()) {
        // A preview that never shows a frame must not keep the registration from the desktop.
        QTimer::singleShot(kLatestRegistrationMs, QCoreApplication::instance(),
                           [pApp] { pApp->FinishShellRegistration(); });
        nResult = QApplication::exec();
    } else if (!pApp->ShellOpenHandedOver()) {
        nResult = pApp->ExitCode();
    }
    pApp->FinishShellRegistration();
    AfxEndDriverPreload();
    if (pApp->m_pMainWnd)
        pApp->m_pMainWnd->DestroyWindow();
    return nResult;
}
