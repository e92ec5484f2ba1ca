#pragma once

// Watches for the application's modal message boxes, notes what each said and closes it
// with its OK button, so that a test can drive code that stops for the user.

#include <QObject>
#include <QStringList>
#include <QTimer>

class MessageBoxCloser : public QObject
{
    Q_OBJECT

public:
    MessageBoxCloser();
    ~MessageBoxCloser() override;

    // How many closers are answering boxes now.
    static int liveCount();

    QStringList texts;
    QStringList captions;
    // The most message boxes seen open at one time.
    int nMostOpen = 0;

private:
    void poll();

    QTimer m_timer;
};
