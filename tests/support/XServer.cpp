#include "XServer.h"

#include <QDeadlineTimer>

XServer::XServer(const QString &strScreen)
{
    // The number arrives on standard output once the server is ready for clients. An X server
    // resets when its last client leaves, and a client that connects during the reset is
    // turned away or loses what it set up (a shared-memory segment): a test's tools come and
    // go beside the editor, so the server never resets.
    m_server.start(QStringLiteral("Xvfb"),
                   { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                     QStringLiteral("-screen"), QStringLiteral("0"), strScreen,
                     QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!m_server.waitForStarted(10000)) {
        m_strError = m_server.errorString();
        return;
    }
    QByteArray number;
    const QDeadlineTimer deadline(10000);
    while (!number.contains('\n') && m_server.state() == QProcess::Running
           && !deadline.hasExpired()) {
        m_server.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        number += m_server.readAllStandardOutput();
    }
    bool bNumber = false;
    const int nDisplay = number.trimmed().toInt(&bNumber);
    if (number.contains('\n') && bNumber) {
        m_strDisplay = QStringLiteral(":%1").arg(nDisplay);
        return;
    }
    m_strError = QStringLiteral("Xvfb did not report a display: %1")
                     .arg(QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed());
    stop();
}

QString XServer::statusText()
{
    const QString strState = m_server.state() == QProcess::Running
        ? QStringLiteral("Xvfb %1 still runs").arg(m_strDisplay)
        : QStringLiteral("Xvfb %1 has ended (status %2)")
              .arg(m_strDisplay)
              .arg(m_server.exitCode());
    const QString strError = QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
    return strError.isEmpty() ? strState : strState + QStringLiteral("; its stderr:\n") + strError;
}

XServer::~XServer() { stop(); }

void XServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
}
