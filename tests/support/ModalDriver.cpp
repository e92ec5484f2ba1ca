/*
 * open() blocks in the dialog's loop, so the user's part runs from a timer that fires inside that
 * loop, and closing the dialog lets open() return.
 */
#include "tests/support/ModalDriver.h"

#include "tests/support/ExpectedDialog.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

ModalRun runModal(const std::function<void()> &open, const std::function<void(QDialog *)> &interact)
{
    const ExpectedDialog expected;
    ModalRun run;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        // Guarded, because interact may close and delete the dialog, hence the repeated null
        // checks.
        QPointer<QDialog> pDialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!pDialog || !pDialog->isVisible())
            return;
        // Stopped before the wait and interact, which may process events and would otherwise enter
        // this handler again.
        timer.stop();
        run.bShown = true;
        // Keys go to the focus window's focus widget. A transient dialog counts as active
        // while its owner has the focus, so wait for the focus itself.
        if (!waitUntil([&pDialog]() {
                return !pDialog || QGuiApplication::focusWindow() == pDialog->windowHandle();
            }))
            qWarning("the dialog did not get the focus");
        interact(pDialog);
        if (pDialog && pDialog->isVisible()) {
            run.bLeftOpen = true;
            pDialog->reject();
            // A dialog may override reject() and stay open; done() is the second attempt.
            if (pDialog && pDialog->isVisible())
                pDialog->done(QDialog::Rejected);
        }
    });
    timer.start();
    open();
    // If no dialog came, the timer is still running here and bShown stays false.
    timer.stop();
    return run;
}

void pressCloseBox(QDialog *pDialog)
{
    if (QWindow *pWindow = pDialog->windowHandle())
        pWindow->close();
}
