/*
 * Runs a weston compositor for a test, sends it pointer input and compares its screenshots with
 * expected pictures. Start builds the command line and waits for the socket; clients and
 * WestonShot reach the server through ClientEnvironment, so they need a Start that succeeded.
 * Where m_strXDisplay is set, weston is a window on that X server and xdotool can move the pointer
 * over it, which Click and Drag depend on; otherwise it runs headless. The free functions work on
 * plain images: ShotFault finds the expected picture with FindPicture, counts differences with
 * PixelsApart and then checks the surroundings.
 */
#include "Weston.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// The tolerance is inclusive and holds for each colour channel by itself; alpha is ignored. With a
// tolerance of 2, #336699 is near #356497 (2 apart in each channel) but not #366699 (3 apart in
// red).
bool near(QRgb a, QRgb b, int nTolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= nTolerance
        && std::abs(qGreen(a) - qGreen(b)) <= nTolerance
        && std::abs(qBlue(a) - qBlue(b)) <= nTolerance;
}

// Samples every nStep-th pixel both ways: with a step of 4, a picture 10 pixels wide is read at
// columns 0, 4 and 8. A match therefore says nothing of the pixels between. Nothing is checked
// against the shot's edges here, so the caller has to keep origin plus the picture's size inside
// it, and both images must hold 32-bit pixels.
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

// The process id in the socket's name keeps test processes that run side by side apart.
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
    // A polite end first, a kill only after ten seconds; the last wait then collects the process,
    // so that it is not still running when m_process is destroyed.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(10000);
}

bool Weston::Start()
{
    QDir().mkpath(m_strRuntime);
    // The XDG specification wants a runtime folder that only its owner can enter.
    QFile::setPermissions(m_strRuntime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session's own displays are hidden from weston; DISPLAY comes back below only for the X11
    // backend.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
    QStringList arguments
        = { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-gl") };
    if (!m_strXDisplay.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), m_strXDisplay);
        const QString strConfig = m_strFolder + QStringLiteral("/weston.ini");
        QFile config(strConfig);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // The colour is written as eight hex digits with leading zeros. It is the same constant
        // that WindowOnPlainDesktop takes for the background, and the panel is left out because
        // its pixels would count as part of a window.
        config.write(QStringLiteral("[shell]\nbackground-color=0x%1\npanel-position=none\n")
                         .arg(kPlainDesktop, 8, 16, QLatin1Char('0'))
                         .toLatin1());
        config.close();
        // Replaces the headless arguments set above; the common ones are added to either list
        // afterwards.
        arguments = { QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                      QStringLiteral("--config=") + strConfig };
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The debug option lets an ordinary client take screenshots, which weston-screenshooter needs,
    // and an idle time of 0 keeps the output from going blank during a slow test.
    arguments << QStringList{ QStringLiteral("--debug"),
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
            // An exit ends the wait early. The X display is waited for only when Xwayland was
            // asked for.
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
    // The log file is read whole at each call, but the process's own output is taken out of its
    // buffer and comes only once.
    return strLog + QString::fromLocal8Bit(m_process.readAll()) + m_process.errorString();
}

QString Weston::XDisplay()
{
    const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
    // Gives the name with its colon, such as ":1", and an empty string until weston has logged the
    // line.
    return listening.match(Log()).captured(1);
}

QProcessEnvironment Weston::ClientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Left in place, these could send a client to another display or give it a scale other than
    // the compositor's.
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

bool Weston::xdotool(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This is the X server that weston's window is on, not the Xwayland that weston itself may
    // offer.
    environment.insert(QStringLiteral("DISPLAY"), m_strXDisplay);
    process.setProcessEnvironment(environment);
    // The backend passes X's motion on as moves relative to the last point, clamped at the
    // output's edges, but takes the point itself when the pointer comes into its window: each
    // gesture starts from outside it.
    process.start(QStringLiteral("xdotool"),
                  QStringList{ QStringLiteral("mousemove"), QString::number(m_size.width() + 10),
                               QString::number(m_size.height() + 10) }
                      + arguments);
    // True means that xdotool ran to its end, not that a client has handled the input yet.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool Weston::Click(const QPoint &point, int nCount) const
{
    // The clicks come 100 ms apart, close enough for a count of 2 to pass as a double click under
    // usual settings.
    return xdotool({ QStringLiteral("mousemove"), QString::number(point.x()),
                     QString::number(point.y()), QStringLiteral("click"),
                     QStringLiteral("--repeat"), QString::number(nCount), QStringLiteral("--delay"),
                     QStringLiteral("100"), QStringLiteral("1") });
}

bool Weston::Drag(const QPoint &from, const QPoint &to) const
{
    QStringList arguments{ QStringLiteral("mousemove"), QString::number(from.x()),
                           QString::number(from.y()), QStringLiteral("mousedown"),
                           QStringLiteral("1") };
    // At a hand's pace: the client asks for the move at the first step, and the compositor
    // moves the window only while the button is still held when that request comes.
    constexpr int kSteps = 10;
    // Multiplying before dividing lands the last step exactly on the target: from x 100 to 150 the
    // steps are 105, 110 and so on up to 150. Each step is followed by 50 ms of sleep, so the
    // button is held for about half a second and is released only after the last move has had its
    // pause.
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint point = from + (to - from) * i / kSteps;
        arguments << QStringLiteral("mousemove") << QString::number(point.x())
                  << QString::number(point.y()) << QStringLiteral("sleep")
                  << QStringLiteral("0.05");
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    // The whole gesture goes in one call, because xdotool() starts each call by moving the pointer
    // outside the window, which would break a drag in two.
    return xdotool(arguments);
}

QImage WestonShot(const QProcessEnvironment &environment, const QString &strShots)
{
    QDir().mkpath(strShots);
    QDir shots(strShots);
    QProcess screenshooter;
    screenshooter.setProcessEnvironment(environment);
    // The tool chooses the file's name itself, so the picture is looked for in its working folder.
    // That folder must serve the shots alone: the first PNG in it is taken.
    screenshooter.setWorkingDirectory(strShots);
    screenshooter.start(QStringLiteral("weston-screenshooter"), QStringList());
    QImage shot;
    if (screenshooter.waitForFinished(10000) && screenshooter.exitCode() == 0) {
        const QStringList files = shots.entryList({ QStringLiteral("*.png") }, QDir::Files);
        if (!files.isEmpty())
            shot = QImage(shots.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
    }
    // Clears the folder's files even after a failure, so that the next call cannot pick up an old
    // picture.
    for (const QString &strFile : shots.entryList(QDir::Files))
        shots.remove(strFile);
    return shot;
}

bool FindPicture(const QImage &shot, const QImage &picture, QPoint &rOrigin)
{
    // sameAt reads the scan lines as QRgb values, which only holds for this format.
    if (shot.isNull() || picture.isNull() || shot.format() != QImage::Format_RGB32
        || picture.format() != QImage::Format_RGB32)
        return false;
    const QRgb corner = picture.pixel(0, 0);
    // Origins are tried from the top, left to right, and the first match wins. A picture 100 wide
    // in a shot 800 wide is tried at x 0 to 700; one larger than the shot is tried nowhere.
    // rOrigin is left untouched when nothing matches.
    for (int y = 0; y + picture.height() <= shot.height(); ++y) {
        for (int x = 0; x + picture.width() <= shot.width(); ++x) {
            // One pixel rules out most places before the costlier sampling.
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
    // Pictures of different sizes count as wholly apart: a left one of 40x30 gives 1200.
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

QRect WindowOnPlainDesktop(const QImage &shot)
{
    // The pointer's sprite is drawn into the shot where the pointer last was.
    constexpr int kPointerWidth = 64;
    // Counts the pixels that are not desktop in each row and column. The sprite adds at most
    // kPointerWidth to a line, so only a line with more than that belongs to a window, and a
    // window of 64 pixels or less in either direction is not found.
    QList<int> rowCounts(shot.height(), 0);
    QList<int> columnCounts(shot.width(), 0);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // The top byte of an RGB32 pixel carries no meaning, so it is set before comparing.
            if ((shot.pixel(x, y) | 0xff000000) != Weston::kPlainDesktop) {
                ++rowCounts[y];
                ++columnCounts[x];
            }
        }
    }
    const auto span = [](const QList<int> &counts) {
        const auto first = std::find_if(counts.cbegin(), counts.cend(),
                                        [](int nCount) { return nCount > kPointerWidth; });
        const auto last = std::find_if(counts.crbegin(), counts.crend(),
                                       [](int nCount) { return nCount > kPointerWidth; });
        // The reverse iterator is turned back into an index: of 10 counts with the last hit at
        // index 7, crend() - last is 8, less one gives 7. The pair (0, -1) stands for no hit and
        // is caught below as an empty range.
        return first == counts.cend() ? qMakePair(0, -1)
                                      : qMakePair(static_cast<int>(first - counts.cbegin()),
                                                  static_cast<int>(counts.crend() - last) - 1);
    };
    const auto rows = span(rowCounts);
    const auto columns = span(columnCounts);
    if (rows.second < rows.first || columns.second < columns.first)
        return QRect();
    // Both corners belong to the rectangle: columns 100 to 399 make a width of 300.
    return QRect(QPoint(columns.first, rows.first), QPoint(columns.second, rows.second));
}

// What is wrong with the shot: empty when the preview is there pixel for pixel, with the
// form's colour in a band of two logical pixels around it.
QString ShotFault(const QImage &shot, const QImage &expected, int nScale)
{
    QPoint origin;
    if (!FindPicture(shot, expected, origin))
        return QStringLiteral("the preview is not in the shot");
    const QRect rect(origin, expected.size());
    // FindPicture only sampled the place, so here every pixel is compared.
    const int nApart = PixelsApart(shot.copy(rect), expected, 2);
    if (nApart > 0)
        return QStringLiteral("%1 pixels of the preview differ").arg(nApart);
    const int nBand = 2 * nScale;
    const QRect outer = rect.adjusted(-nBand, -nBand, nBand, nBand);
    // The form's colour is sampled one more band to the left: at scale 2 a preview at x 20 has its
    // band from 16 and the sample at 12. The shot must therefore reach at least two bands beyond
    // the preview on the left and one on the other sides.
    const QRgb form = shot.pixel(outer.left() - nBand, rect.center().y());
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            // The band has to match exactly, without the tolerance the preview gets. The position
            // reported counts from the preview's corner, so (-1,0) is the pixel just left of it.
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
