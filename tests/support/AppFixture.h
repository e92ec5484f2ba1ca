#pragma once

// The editor as the application object starts it: InitInstance with the given command-line
// arguments, the document template's document, frame and view, and the main window shown.
// The desktop registration and the open-request socket go into temporary folders. A message
// box that opens while no MessageBoxCloser lives fails the test, and so does a file dialog
// that opens while no ExpectedDialog lives.

#include "app/MainFrame.h"
#include "app/VeltoApp.h"
#include "form/VeltoView.h"
#include "tests/support/MessageBoxWatcher.h"

#include <QStringList>
#include <QTemporaryDir>

class CDocument;
class QLineEdit;
class QMainWindow;

class AppFixture
{
public:
    explicit AppFixture(const QStringList &arguments = {});
    ~AppFixture();
    AppFixture(const AppFixture &) = delete;
    AppFixture &operator=(const AppFixture &) = delete;

    // What InitInstance returned.
    bool started() const { return m_bStarted; }
    CVeltoApp &app() { return m_app; }
    CMainFrame *frame() const;
    CVeltoView *view() const;
    CDocument *document() const;
    QMainWindow *window() const;
    QLineEdit *edit(int nID) const;
    QString title() const;
    // The titles of the file dialogs that opened while no ExpectedDialog lived.
    const QStringList &unexpectedFileDialogs() const { return m_watcher.fileDialogs; }

private:
    QTemporaryDir m_home;
    QByteArray m_savedDataHome;
    QByteArray m_savedRuntime;
    MessageBoxWatcher m_watcher;
    CVeltoApp m_app;
    bool m_bStarted = false;
};
