#pragma once

// Fails the running test at once when a message box opens that no MessageBoxCloser is there
// to answer: it notes the box's text, closes the box and reports the text as the failure, so
// that a box nobody expected cannot leave the test waiting for a user. A file dialog (Open,
// Save As) that opens while no ExpectedDialog lives is failed and closed the same way.

#include <QObject>
#include <QStringList>
#include <QTimer>

class MessageBoxWatcher : public QObject
{
    Q_OBJECT

public:
    MessageBoxWatcher();

    // The texts of the boxes that opened unexpected, in order.
    QStringList texts;
    // The titles of the file dialogs that opened unexpected, in order.
    QStringList fileDialogs;

private:
    void poll();

    QTimer m_timer;
};
