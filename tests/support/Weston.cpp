#include "Weston.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>

namespace {

bool near(QRgb a, QRgb b, int nTolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= nTolerance
        && std::abs(qGreen(a) - qGreen(b)) <= nTolerance
        && std::abs(qBlue(a) - qBlue(b)) <= nTolerance;
}

bool sameAt(const QImage &shot, const QImage &picture, const QPoint &origin, int nStep)
{
    for (int y = 0; y < picture.height(); y += nStep) {
        const QRgb *pShot
            = reinterpret_cast<const QRgb *>(shot.constScanLine(origin.y() + y)) + origin.x();
        const QRgb *pPicture = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); x += nStep) {
            if (!near(pShot[x], pPicture[x], 2))
                return false;
        }
    }
    return true;
}

} // namespace

Weston::Weston(const QString &strFolder, int nScale, bool bXWayland, const QSize &size)
    : m_strFolder(strFolder),
      m_strRuntime(strFolder + QStringLiteral("/runtime")),
      m_strLog(strFolder + QStringLiteral("/weston.log")),
      m_strSocket(QStringLiteral("velto-test-%1").arg(QCoreApplication::applicationPid())),
      m_nScale(nScale),
      m_bXWayland(bXWayland),
      m_size(size)
{
}

Weston::~Weston()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(10000);
}

bool Weston::Start()
{
    QDir().mkpath(m_strRuntime);
    QFile::setPermissions(m_strRuntime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = { QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--use-gl"),
                              QStringLiteral("--debug"),
                              QStringLiteral("--idle-time=0"),
                              QStringLiteral("--width=%1").arg(m_size.width()),
                              QStringLiteral("--height=%1").arg(m_size.height()),
                              QStringLiteral("--scale=%1").arg(m_nScale),
                              QStringLiteral("--socket=") + m_strSocket,
                              QStringLiteral("--log=") + m_strLog };
    if (m_bXWayland)
        arguments << QStringLiteral("--xwayland");
    m_process.start(QStringLiteral("weston"), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    const QString strSocket = m_strRuntime + QLatin1Char('/') + m_strSocket;
    // What came of the wait is read from the state after it: a running server with its
    // socket counts, even if its X display was slow to show.
    static_cast<void>(QTest::qWaitFor(
        [&]() {
            return m_process.state() == QProcess::NotRunning
                || (QFile::exists(strSocket) && (!m_bXWayland || !XDisplay().isEmpty()));
        },
        20000));
    return m_process.state() != QProcess::NotRunning && QFile::exists(strSocket);
}

QString Weston::Log()
{
    QFile file(m_strLog);
    const QString strLog
        = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    return strLog + QString::fromLocal8Bit(m_process.readAll()) + m_process.errorString();
}

QString Weston::XDisplay()
{
    const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
    return listening.match(Log()).captured(1);
}

QProcessEnvironment Weston::ClientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *pszName : { "DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                                 "QT_SCREEN_SCALE_FACTORS", "XDG_SESSION_TYPE" })
        environment.remove(QString::fromLatin1(pszName));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_strSocket);
    return environment;
}

QImage Weston::Shot() const
{
    return WestonShot(ClientEnvironment(), m_strFolder + QStringLiteral("/shots"));
}

QImage WestonShot(const QProcessEnvironment &environment, const QString &strShots)
{
    QDir().mkpath(strShots);
    QDir shots(strShots);
    QProcess screenshooter;
    screenshooter.setProcessEnvironment(environment);
    screenshooter.setWorkingDirectory(strShots);
    screenshooter.start(QStringLiteral("weston-screenshooter"), QStringList());
    QImage shot;
    if (screenshooter.waitForFinished(10000) && screenshooter.exitCode() == 0) {
        const QStringList files = shots.entryList({ QStringLiteral("*.png") }, QDir::Files);
        if (!files.isEmpty())
            shot = QImage(shots.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
    }
    for (const QString &strFile : shots.entryList(QDir::Files))
        shots.remove(strFile);
    return shot;
}

bool FindPicture(const QImage &shot, const QImage &picture, QPoint &rOrigin)
{
    if (shot.isNull() || picture.isNull() || shot.format() != QImage::Format_RGB32
        || picture.format() != QImage::Format_RGB32)
        return false;
    const QRgb corner = picture.pixel(0, 0);
    for (int y = 0; y + picture.height() <= shot.height(); ++y) {
        for (int x = 0; x + picture.width() <= shot.width(); ++x) {
            if (!near(shot.pixel(x, y), corner, 2))
                continue;
            const QPoint origin(x, y);
            if (sameAt(shot, picture, origin, 4)) {
                rOrigin = origin;
                return true;
            }
        }
    }
    return false;
}

int PixelsApart(const QImage &left, const QImage &right, int nTolerance)
{
    if (left.size() != right.size())
        return left.width() * left.height();
    int nApart = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            if (!near(left.pixel(x, y), right.pixel(x, y), nTolerance))
                ++nApart;
        }
    }
    return nApart;
}

// What is wrong with the shot: empty when the preview is there pixel for pixel, with the
// form's colour in a band of two logical pixels around it.
QString ShotFault(const QImage &shot, const QImage &expected, int nScale)
{
    QPoint origin;
    if (!FindPicture(shot, expected, origin))
        return QStringLiteral("the preview is not in the shot");
    const QRect rect(origin, expected.size());
    const int nApart = PixelsApart(shot.copy(rect), expected, 2);
    if (nApart > 0)
        return QStringLiteral("%1 pixels of the preview differ").arg(nApart);
    const int nBand = 2 * nScale;
    const QRect outer = rect.adjusted(-nBand, -nBand, nBand, nBand);
    const QRgb form = shot.pixel(outer.left() - nBand, rect.center().y());
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (!rect.contains(x, y) && shot.pixel(x, y) != form)
                return QStringLiteral("around the preview at (%1,%2): #%3, the form's #%4")
                    .arg(x - rect.left())
                    .arg(y - rect.top())
                    .arg(shot.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(form, 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}
