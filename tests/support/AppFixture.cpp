/*
 * Starts the whole application inside a test and closes it again. The constructor redirects two
 * environment variables into a temporary folder, then runs InitInstance with the given arguments;
 * the accessors look up frame, view and controls anew on each call. They give null, or an empty
 * title, when the start left no main window.
 */
#include "tests/support/AppFixture.h"

#include "tests/support/CommandWords.h"
#include "tests/support/TempFolders.h"

#include "platform/docview/Document.h"
#include "platform/window/QtHandle.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

AppFixture::AppFixture(const QStringList &arguments)
    : m_home(runtimeTemp(QStringLiteral("velto-app")))
{
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QDir(m_home.path()).mkpath(QStringLiteral("data"));
    QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
    // The XDG rules require the runtime directory to be accessible to its owner alone.
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home.filePath(QStringLiteral("runtime"))));

    CommandWords words(arguments);
    m_app.SetCommandLine(words.argc(), words.argv());

    m_bStarted = m_app.InitInstance() != FALSE;
    if (QWidget *pWindow = window()) {
        pWindow->activateWindow();
        (void)QTest::qWaitForWindowExposed(pWindow);
    }
}

AppFixture::~AppFixture()
{
    // The window closes while the redirected variables still hold. The temporary folder goes last,
    // since members are destroyed after this body.
    if (m_app.m_pMainWnd)
        m_app.m_pMainWnd->DestroyWindow();
    const auto restore = [](const char *pszName, const QByteArray &value) {
        // qgetenv returns an empty array for an unset variable, so an empty value is put back by
        // unsetting.
        if (value.isEmpty())
            qunsetenv(pszName);
        else
            qputenv(pszName, value);
    };
    restore("XDG_DATA_HOME", m_savedDataHome);
    restore("XDG_RUNTIME_DIR", m_savedRuntime);
}

CMainFrame *AppFixture::frame() const { return dynamic_cast<CMainFrame *>(m_app.m_pMainWnd); }

CVeltoView *AppFixture::view() const
{
    return frame() ? dynamic_cast<CVeltoView *>(frame()->GetActiveView()) : nullptr;
}

CDocument *AppFixture::document() const { return frame() ? frame()->GetActiveDocument() : nullptr; }

QMainWindow *AppFixture::window() const
{
    return qobject_cast<QMainWindow *>(AfxWidget(m_app.m_pMainWnd));
}

QLineEdit *AppFixture::edit(int nID) const
{
    return view() ? qobject_cast<QLineEdit *>(AfxWidget(view()->GetDlgItem(nID))) : nullptr;
}

QString AppFixture::title() const { return window() ? window()->windowTitle() : QString(); }
