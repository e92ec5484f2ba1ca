#pragma once

// A frame holding a started-up form, as the application builds it, and typed access to the
// Qt widgets behind the form's controls. A message box that opens while no MessageBoxCloser
// lives fails the test with the box's text (MessageBoxWatcher) instead of waiting for a user.
// The frame is the application's main window, as the preview expects; without an application
// object the fixture brings its own.

#include "form/VeltoView.h"
#include "app/MainFrame.h"
#include "tests/support/MessageBoxWatcher.h"

#include <QString>

#include <memory>

class CWinApp;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QWidget;

class FormFixture
{
public:
    // Builds, initialises and shows the form; with bShow false it stays hidden.
    explicit FormFixture(bool bShow = true);
    ~FormFixture();
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;

    CMainFrame *frame() const { return m_pFrame; }
    CVeltoView *view() const { return m_pView; }

    QLineEdit *edit(int nID) const;
    QScrollBar *bar(int nID) const;
    QPlainTextEdit *codeBox() const;
    QWidget *widget(int nID) const;
    // The code box's window text, with its CR LF line ends.
    QString codeText() const;
    // The texts of the boxes that opened while no closer was there to answer them.
    const QStringList &unexpectedBoxes() const { return m_watcher.texts; }

private:
    // First, so that it watches the start-up too.
    MessageBoxWatcher m_watcher;
    std::unique_ptr<CWinApp> m_pOwnApp;
    CMainFrame *m_pFrame = nullptr;
    CVeltoView *m_pView = nullptr;
};
