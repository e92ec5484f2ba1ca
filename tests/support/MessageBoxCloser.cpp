/*
 * A one-millisecond timer does the work, because a modal box holds up the test's own code while
 * its nested event loop still fires timers. Each tick counts the visible boxes and answers at most
 * one.
 */
#include "tests/support/MessageBoxCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

int g_nLiveClosers = 0;

} // namespace

MessageBoxCloser::MessageBoxCloser()
{
    ++g_nLiveClosers;
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxCloser::poll);
    m_timer.start();
}

MessageBoxCloser::~MessageBoxCloser() { --g_nLiveClosers; }

int MessageBoxCloser::liveCount() { return g_nLiveClosers; }

void MessageBoxCloser::poll()
{
    int nOpen = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *pWindow : windows) {
        if (pWindow->isVisible() && qobject_cast<const QMessageBox *>(pWindow))
            ++nOpen;
    }
    nMostOpen = qMax(nMostOpen, nOpen);
    // With boxes stacked, the active one goes first and a later tick takes the next.
    auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!pBox || !pBox->isVisible())
        return;
    texts << pBox->text();
    captions << pBox->windowTitle();
    if (QAbstractButton *pOk = pBox->button(QMessageBox::Ok))
        pOk->click();
    else
        pBox->reject();
}
