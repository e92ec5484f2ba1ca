#pragma once

// XServer: an Xvfb of a test's own. The server picks a free display number itself
// (-displayfd) and reports it, so parallel runs on one machine never race for a number.

#include <QProcess>
#include <QString>

class XServer
{
public:
    explicit XServer(const QString &strScreen = QStringLiteral("1280x1024x24"));
    ~XServer();

    // ":N" once the server accepts connections; empty if it could not start (see errorText).
    QString display() const { return m_strDisplay; }
    // What Xvfb printed when it failed to start, for the test's failure message.
    QString errorText() const { return m_strError; }
    // Whether the server still runs, and what it wrote on stderr so far: for the failure
    // message of a test whose client could not reach it.
    QString statusText();
    void stop();

private:
    QProcess m_server;
    QString m_strDisplay;
    QString m_strError;
};
