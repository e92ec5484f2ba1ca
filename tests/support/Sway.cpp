/*
 * Runs a headless sway in a temporary folder and starts clients, command tools and a pointer
 * helper against it. Start writes the config, launches the compositor and finds the name of its
 * Wayland socket; ClientEnvironment hands that name on, so Start has to come before the clients,
 * Shot and AddPointer. Each process goes through Prepare, which drops root to an unprivileged
 * user, and the folders are given to that user beforehand. Point talks line by line to the helper
 * that AddPointer started.
 */
#include "Sway.h"

#include "NobodyCopy.h"
#include "SanitizerPassOn.h"
#include "TempFolders.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

bool asRoot() { return geteuid() == 0; }

// The output: room for the editor's window at scale 2 as well.
constexpr char kOutput[] = "HEADLESS-1";

bool giveToCompositorUser(const QString &strPath, mode_t nMode)
{
    // Without root the compositor runs as the test's own user, who already owns the path, so only
    // the mode is set.
    if (!asRoot())
        return chmod(QFile::encodeName(strPath).constData(), nMode) == 0;
    return chown(QFile::encodeName(strPath).constData(), kNobody, kNobody) == 0
        && chmod(QFile::encodeName(strPath).constData(), nMode) == 0;
}

} // namespace

// The runtime path is taken from m_folder, so m_folder has to stay declared before m_strRuntime:
// members are initialised in the order of their declaration.
Sway::Sway(int nScale)
    : m_folder(otherUserTemp(QStringLiteral("sway"))),
      m_strRuntime(m_folder.path() + QStringLiteral("/runtime")),
      m_nScale(nScale)
{
}

Sway::~Sway()
{
    // The pointer's helper goes first, while its compositor is still there. The end of its input
    // tells it to finish; it is killed only when ten seconds were not enough.
    if (m_pointer.state() != QProcess::NotRunning) {
        m_pointer.closeWriteChannel();
        if (!m_pointer.waitForFinished(10000))
            m_pointer.kill();
        m_pointer.waitForFinished(10000);
    }
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The compositor must be gone before this body ends, because the members destroyed after it
    // include the folder it works in. The last wait collects the process after a kill.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(10000);
}

void Sway::Prepare(QProcess &rProcess) const
{
    rProcess.setWorkingDirectory(m_folder.path());
    if (asRoot()) {
        // Runs in the child between fork and exec. The user id is dropped last, since without
        // root's rights the groups could no longer be changed. If a step fails the child exits
        // with 125 instead of running the program as root.
        rProcess.setChildProcessModifier([]() {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(125);
        });
    }
}

bool Sway::Start()
{
    if (!m_folder.isValid() || !giveToCompositorUser(m_folder.path(), 0755))
        return false;
    for (const char *pszFolder : { "runtime", "home", "data" }) {
        const QString strFolder = m_folder.filePath(QString::fromLatin1(pszFolder));
        // mkdir fails for a folder that is already there, so Start works once per object.
        if (!QDir().mkdir(strFolder) || !giveToCompositorUser(strFolder, 0700))
            return false;
    }
    const QString strConfig = m_folder.filePath(QStringLiteral("config"));
    QFile config(strConfig);
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // The resolution counts device pixels: at scale 2 the layout is 1024x768, and a window placed
    // at 200,200 has 824x568 left before the edge.
    config.write(
        QStringLiteral("output %1 resolution 2048x1536 scale %2\n"
                       "output %1 bg #336699 solid_color\n"
                       "for_window [app_id=\".*\"] floating enable, move position 200 200\n"
                       "default_border none\n"
                       "default_floating_border none\n")
            .arg(QString::fromLatin1(kOutput))
            .arg(m_nScale)
            .toUtf8());
    config.close();
    // When the test runs as root the file still belongs to root, so the compositor's user reads it
    // by the permission for others.
    QFile::setPermissions(strConfig,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                              | QFileDevice::ReadGroup);

    // Built from nothing, so that no display or folder of the surrounding session reaches sway.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    Prepare(m_process);
    m_process.start(QStringLiteral("sway"), { QStringLiteral("-c"), strConfig });
    if (!m_process.waitForStarted(10000))
        return false;
    // Its Wayland socket and its command socket are both there once it answers.
    static_cast<void>(QTest::qWaitFor(
        [&]() {
            // A sway that has exited ends the wait at once; the state is looked at again
            // afterwards to tell this from success.
            if (m_process.state() == QProcess::NotRunning)
                return true;
            const QDir runtime(m_strRuntime);
            // Sockets are listed under QDir::System; QDir::Files would leave them out.
            const QStringList sockets
                = runtime.entryList({ QStringLiteral("wayland-*") }, QDir::System);
            for (const QString &strName : sockets) {
                if (!strName.endsWith(QLatin1String(".lock")))
                    m_strSocket = strName;
            }
            return !m_strSocket.isEmpty()
                && !runtime.entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System).isEmpty()
                && Message({ QStringLiteral("-t"), QStringLiteral("get_outputs") });
        },
        20000));
    return m_process.state() != QProcess::NotRunning && !m_strSocket.isEmpty();
}

QString Sway::Log() const
{
    // Reading takes the output out of the process's buffer, so a later call gives only what came
    // since. The error string covers a sway that never started and so printed nothing.
    return QString::fromLocal8Bit(const_cast<QProcess &>(m_process).readAll())
        + m_process.errorString();
}

QProcessEnvironment Sway::ClientEnvironment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_strRuntime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_strSocket);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

bool Sway::StartClient(QProcess &rProcess, const QString &strExecutable,
                       const QStringList &arguments, const QProcessEnvironment &extra) const
{
    QString strProgram = strExecutable;
    // A bare program name is left as it is; only a path may lie where the other user cannot reach
    // it.
    if (asRoot() && strExecutable.contains(QLatin1Char('/'))) {
        if (!m_pCopy || m_pCopy->path().isEmpty())
            m_pCopy = std::make_unique<NobodyCopy>(strExecutable);
        strProgram = m_pCopy->path();
        if (strProgram.isEmpty())
            return false;
    }
    QProcessEnvironment environment = ClientEnvironment();
    // The order decides who wins: extra replaces the defaults of the same name, and the sanitizer
    // settings this process has replace both.
    environment.insert(extra);
    passSanitizerOn(environment, m_folder.path());
    rProcess.setProcessEnvironment(environment);
    Prepare(rProcess);
    rProcess.start(strProgram, arguments);
    return rProcess.waitForStarted(10000);
}

bool Sway::Message(const QStringList &arguments, QByteArray *pReply) const
{
    // The command socket is looked up at each call and passed with -s, as ClientEnvironment names
    // only the Wayland socket. Until it exists the answer is false, and Start's wait relies on
    // that while it polls.
    const QStringList sockets
        = QDir(m_strRuntime).entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System);
    if (sockets.isEmpty())
        return false;
    QProcess swaymsg;
    swaymsg.setProcessEnvironment(ClientEnvironment());
    Prepare(swaymsg);
    swaymsg.start(QStringLiteral("swaymsg"),
                  QStringList{ QStringLiteral("-s"), m_strRuntime + '/' + sockets.first() }
                      + arguments);
    const bool bDone = swaymsg.waitForFinished(10000)
        && swaymsg.exitStatus() == QProcess::NormalExit && swaymsg.exitCode() == 0;
    // The reply is filled in even when the command failed, with standard output only.
    if (pReply)
        *pReply = swaymsg.readAllStandardOutput();
    return bDone;
}

bool Sway::SetScale(int nScale)
{
    m_nScale = nScale;
    return Message({ QStringLiteral("output"), QString::fromLatin1(kOutput),
                     QStringLiteral("scale"), QString::number(nScale) });
}

bool Sway::AddPointer()
{
    const QString strScript = m_folder.filePath(QStringLiteral("sway_pointer.py"));
    // The script is started directly, hence the executable mode, and from a copy the compositor's
    // user can reach. A copy from an earlier call is used again.
    if (!QFile::exists(strScript)
        && (!QFile::copy(QStringLiteral(VELTO_SOURCE_DIR "/tests/support/sway_pointer.py"),
                         strScript)
            || !giveToCompositorUser(strScript, 0755)))
        return false;
    m_pointer.setProcessEnvironment(ClientEnvironment());
    Prepare(m_pointer);
    m_pointer.start(strScript, {});
    // It answers once the compositor has made the device; it keeps it while its input is open.
    return m_pointer.waitForStarted(10000)
        && QTest::qWaitFor(
               [&]() {
                   // A helper that has died ends the wait too; the line read next then decides.
                   return m_pointer.canReadLine() || m_pointer.state() == QProcess::NotRunning;
               },
               10000)
        && m_pointer.readLine().trimmed() == "ready";
}

bool Sway::Point(const QString &strCommand)
{
    if (m_pointer.state() != QProcess::Running)
        return false;
    m_pointer.write(strCommand.toUtf8() + '\n');
    // It answers once the compositor has handled the input.
    return QTest::qWaitFor(
               [&]() {
                   return m_pointer.canReadLine() || m_pointer.state() == QProcess::NotRunning;
               },
               10000)
        && m_pointer.readLine().trimmed() == "done";
}

QString Sway::PointerLog()
{
    // The helper's channels are not merged, so its messages here never mix with the answers that
    // AddPointer and Point read.
    return QString::fromLocal8Bit(m_pointer.readAllStandardError()) + m_pointer.errorString();
}

QImage Sway::Shot() const
{
    // Into the runtime folder, which only the compositor's user may write, then read as it is.
    const QString strShot = m_strRuntime + QStringLiteral("/shot.png");
    QProcess grim;
    grim.setProcessEnvironment(ClientEnvironment());
    Prepare(grim);
    grim.start(QStringLiteral("grim"), { QStringLiteral("-t"), QStringLiteral("png"), strShot });
    QImage shot;
    // The image stays null when grim fails or takes longer than twenty seconds.
    if (grim.waitForFinished(20000) && grim.exitStatus() == QProcess::NormalExit
        && grim.exitCode() == 0)
        shot = QImage(strShot).convertToFormat(QImage::Format_RGB32);
    QFile::remove(strShot);
    return shot;
}
