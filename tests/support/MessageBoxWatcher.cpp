/*
 * Polls from a timer, which keeps firing inside a modal dialog's nested loop. File dialogs are
 * judged by ExpectedDialog and message boxes by MessageBoxCloser, so neither guard excuses the
 * other kind.
 */
#include "tests/support/MessageBoxWatcher.h"

#include "tests/support/ExpectedDialog.h"
#include "tests/support/MessageBoxCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

MessageBoxWatcher::MessageBoxWatcher()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxWatcher::poll);
    m_timer.start();
}

void MessageBoxWatcher::poll()
{
    auto *pFiles = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    // An expected file dialog falls through and ends at the message box cast, which gives null for
    // it.
    if (pFiles && pFiles->isVisible() && ExpectedDialog::liveCount() == 0) {
        const QString strTitle = pFiles->windowTitle();
        fileDialogs << strTitle;
        pFiles->reject();
        const QByteArray message = "unexpected file dialog: \"" + strTitle.toUtf8() + '"';
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return;
    }
    // A test that expects boxes answers them with its own closer.
    if (MessageBoxCloser::liveCount() > 0)
        return;
    auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!pBox || !pBox->isVisible())
        return;
    const QString strText = pBox->text();
    texts << strText;
    if (QAbstractButton *pOk = pBox->button(QMessageBox::Ok))
        pOk->click();
    else
        pBox->reject();
    const QByteArray message = "unexpected message box: \"" + strText.toUtf8() + '"';
    // Records the failure but does not leave the test function, which runs on once the closed box
    // lets it.
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}
