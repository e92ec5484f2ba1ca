/*
 * Checks what velto does to the place its picture goes to: pipes, devices, sockets, standard
 * output, links, and files that differ in owner, mode, folder or attributes. A test prepares the
 * target in a fresh temporary folder, records the state, runs velto as a child through runVelto,
 * and then compares messages, exit code, folder entries and file status. Three outcomes are told
 * apart: a target written through or in place, a file replaced by a new one, and a failure that
 * leaves one line with the reason. Users, groups and size limits are changed in the child, not in
 * the test's own process.
 */
#include "tests/support/HeadlessRun.h"
#include "tests/support/TestFiles.h"
#include "tests/support/NobodyCopy.h"
#include "tests/support/TempFolders.h"

#include "render/PresetSheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QByteArray kOldBytes = "the target's bytes before the request";

// Runs velto without a display. nPipe, when not -1, is the reading end of a pipe velto
// writes into, drained while it runs.
HeadlessResult runVelto(const QStringList &arguments, int nPipe = -1,
                        const std::function<void()> &childSetup = {},
                        const QString &strStdoutFile = {}, const QString &strProgram = {})
{
    HeadlessChild child;
    // The setup runs in the child before velto does, so an identity given up or a limit set there
    // does not touch the test, which still has to read and remove the files.
    child.setup = childSetup;
    child.strStdoutFile = strStdoutFile;
    child.strProgram = strProgram;
    child.nDrain = nPipe;
    return runHeadless(arguments, {}, {}, child);
}

// The two modes take their target differently: --sheet has the path as its own value, while
// --render has a material there, gold, and the path after -o. The size is that of one picture, so
// for a sheet the image in the file is larger.
QStringList pictureRequest(const QString &strMode, const QString &strTarget, const QString &strSize)
{
    const QStringList size = { QStringLiteral("--size"), strSize };
    if (strMode == QLatin1String("--sheet"))
        return QStringList{ strMode, strTarget } + size;
    return QStringList{ strMode, QStringLiteral("gold"), QStringLiteral("-o"), strTarget } + size;
}

// The size the written PNG must have: cx by cy for a render, and for a sheet whatever CPresetSheet
// lays out for pictures of that size.
QSize pictureSize(const QString &strMode, int cx, int cy)
{
    if (strMode == QLatin1String("--sheet")) {
        const CPresetSheet sheet(cx, cy);
        return QSize(sheet.GetWidth(), sheet.GetHeight());
    }
    return QSize(cx, cy);
}

// Each entry of the folder with its kind, as lstat sees it: f file, l link, p pipe, c and b
// devices, s socket, d folder.
QMap<QString, char> entriesOf(const QString &strFolder)
{
    // A map keeps the names sorted, so two snapshots compare equal whatever order the folder lists
    // them in. Tests take one before and one after the run: a temporary file left behind, a name
    // gone or a pipe turned into a plain file makes them differ.
    QMap<QString, char> entries;
    // QDir leaves out pipes, sockets, devices and dangling links unless QDir::System is given, and
    // dot files unless QDir::Hidden is.
    for (const QString &strName : QDir(strFolder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // lstat describes a link itself and not what it points to, so a link replaced by a file
        // changes from l to f. The ? stands for a failed call or an unknown kind.
        struct stat status;
        char chKind = '?';
        if (::lstat(QFile::encodeName(strFolder + QLatin1Char('/') + strName).constData(), &status)
            == 0) {
            chKind = S_ISREG(status.st_mode) ? 'f'
                : S_ISLNK(status.st_mode)    ? 'l'
                : S_ISFIFO(status.st_mode)   ? 'p'
                : S_ISCHR(status.st_mode)    ? 'c'
                : S_ISBLK(status.st_mode)    ? 'b'
                : S_ISSOCK(status.st_mode)   ? 's'
                : S_ISDIR(status.st_mode)    ? 'd'
                                             : '?';
        }
        entries.insert(strName, chKind);
    }
    return entries;
}

// A device node of the memory driver (1, nMinor) for velto to write to. As root, a node of
// our own in the test's folder, so that a regression replaces that one and not the
// machine's; otherwise the machine's, which velto then cannot replace. Empty when root
// cannot make one.
QString memoryDevice(const QString &strFolder, const char *pszName, int nMinor)
{
    if (::geteuid() != 0)
        return QStringLiteral("/dev/") + QLatin1String(pszName);
    const QString strPath = strFolder + QLatin1Char('/') + QLatin1String(pszName);
    if (::mknod(QFile::encodeName(strPath).constData(), S_IFCHR | 0666, makedev(1, nMinor)) != 0)
        return QString();
    return strPath;
}

// An inode flag (immutable, append-only) set for the life of the object, so that the
// temporary folder can be removed whatever the test's outcome.
class InodeFlag
{
public:
    InodeFlag(const QString &strPath, int nFlag)
        : m_strPath(strPath),
          m_nFlag(nFlag)
    {
        // A constructor cannot return a failure, so it is kept in m_bSet: callers ask isSet() and
        // skip the test, and the destructor then has nothing to undo.
        m_bSet = change(true);
    }
    ~InodeFlag()
    {
        if (m_bSet)
            change(false);
    }
    InodeFlag(const InodeFlag &) = delete;
    InodeFlag &operator=(const InodeFlag &) = delete;
    bool isSet() const { return m_bSet; }

private:
    // Reads the inode's flags, changes the one bit and writes them all back, so that other flags
    // on the file survive. A step that fails gives false.
    bool change(bool bOn) const
    {
        // Opened for reading, since an immutable file refuses to be opened for writing and the
        // flag could not be taken off again.
        const int fd
            = ::open(QFile::encodeName(m_strPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int nFlags = 0;
        bool bOk = ::ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0;
        nFlags = bOn ? nFlags | m_nFlag : nFlags & ~m_nFlag;
        // Runs only after the flags were really read. After a failed read nFlags holds no more
        // than the changed bit, and writing that back would drop the others.
        bOk = bOk && ::ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0;
        ::close(fd);
        return bOk;
    }

    QString m_strPath;
    int m_nFlag;
    bool m_bSet = false;
};

// The extended attributes of a file, ACLs among them, by name, with their values.
QMap<QByteArray, QByteArray> attributesOf(const QString &strPath)
{
    // Stays empty when the listing fails, as the names are then cut to length 0. ownershipSurvives
    // counts on that: it asks for the attributes of a target that does not exist yet.
    QMap<QByteArray, QByteArray> attributes;
    const QByteArray path = QFile::encodeName(strPath);
    // 65536 bytes is the most Linux allows for a list of names and for one value, so neither call
    // needs a first pass that asks for the size.
    QByteArray names(65536, '\0');
    const ssize_t nNames
        = ::llistxattr(path.constData(), names.data(), static_cast<size_t>(names.size()));
    for (const QByteArray &name : names.left(nNames > 0 ? nNames : 0).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t nValue = ::lgetxattr(path.constData(), name.constData(), value.data(),
                                           static_cast<size_t>(value.size()));
        attributes.insert(name, value.left(nValue > 0 ? nValue : 0));
    }
    return attributes;
}

// An access ACL in the kernel's form: the owner, nobody and the mask read and write, the group
// and others read.
QByteArray accessAcl()
{
    // Two 16-bit fields and one 32-bit field leave no padding, so the array can be appended byte
    // for byte: a version of 4 bytes and five entries of 8 make 44 bytes.
    struct Entry
    {
        quint16 nTag;
        quint16 nPerm;
        quint32 nId;
    };
    const quint32 nVersion = 2;
    const quint32 nUndefined = 0xffffffffu;
    // The kernel wants the entries in ascending order of tag. The permissions are those of a mode
    // digit: 6 is read and write, 4 is read. The 6 for nobody takes effect because the mask grants
    // 6 too; nUndefined fills the id of entries that name no particular user.
    const Entry entries[] = {
        { 0x01, 6, nUndefined }, // the owner
        { 0x02, 6, 65534 },      // nobody
        { 0x04, 4, nUndefined }, // the group
        { 0x10, 6, nUndefined }, // the mask
        { 0x20, 4, nUndefined }, // others
    };
    QByteArray acl(reinterpret_cast<const char *>(&nVersion), sizeof(nVersion));
    acl.append(reinterpret_cast<const char *>(entries), sizeof(entries));
    return acl;
}

// Runs the child as nobody, in the given supplementary groups.
std::function<void()> asNobody(const std::vector<gid_t> &groups = {})
{
    // The groups are captured by value, as the function runs after the caller's vector may be
    // gone. The user is changed last: once setuid has given up root, the groups could no longer be
    // set. A failure ends the child with 127, so that velto does not run as root by mistake and
    // pass.
    return [groups] {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(65534) != 0
            || ::setuid(65534) != 0)
            ::_exit(127);
    };
}

mode_t currentUmask()
{
    const mode_t nMask = ::umask(022);
    ::umask(nMask);
    return nMask;
}

} // namespace

class TestTargets : public QObject
{
    Q_OBJECT

private slots:
    void writtenThrough_data();
    void writtenThrough();
    void failsWithTheReason_data();
    void failsWithTheReason();
    void atomicUnderFileSizeLimit_data();
    void atomicUnderFileSizeLimit();
    void regularFilesAndLinks_data();
    void regularFilesAndLinks();
    void otherOwnersFile_data();
    void otherOwnersFile();
    void ownershipSurvives_data();
    void ownershipSurvives();
    void inPlaceFailureIsReported();
};

void TestTargets::writtenThrough_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("kind");

    QTest::newRow("render into a pipe") << "--render"
                                        << "pipe";
    QTest::newRow("sheet into a pipe") << "--sheet"
                                       << "pipe";
    QTest::newRow("render through a link to a pipe") << "--render"
                                                     << "link to pipe";
    QTest::newRow("render onto a null device") << "--render"
                                               << "null device";
    QTest::newRow("sheet onto a null device") << "--sheet"
                                              << "null device";
    QTest::newRow("render to stdout") << "--render"
                                      << "stdout";
    QTest::newRow("sheet to stdout") << "--sheet"
                                     << "stdout";
}

// What cannot be replaced is written straight through and stays what it was.
void TestTargets::writtenThrough()
{
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString strPipe = dir.filePath(QStringLiteral("pipe"));
    QString strTarget = strPipe;
    int nPipe = -1;
    if (kind.contains(QLatin1String("pipe"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(strPipe).constData(), 0600), 0);
        // Opened first, so that velto's open finds a reader and a regression cannot hang.
        nPipe = ::open(QFile::encodeName(strPipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(nPipe >= 0);
        if (kind == QLatin1String("link to pipe")) {
            strTarget = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(QStringLiteral("pipe"), strTarget));
        }
    } else if (kind == QLatin1String("null device")) {
        // Without root this is the machine's /dev/null, which lies outside the folder, so the
        // snapshots compared later say nothing about it.
        strTarget = memoryDevice(dir.path(), "null", 3);
        if (strTarget.isEmpty())
            QSKIP("root cannot make a device node here");
    } else {
        strTarget = QStringLiteral("-");
    }
    // Taken once the target exists, so that the comparison after the run covers its kind too: a
    // pipe, link or device node in the folder that became a file would show.
    const QMap<QString, char> before = entriesOf(dir.path());

    const HeadlessResult run
        = runVelto(pictureRequest(mode, strTarget, QStringLiteral("40x30")), nPipe);
    if (nPipe >= 0)
        ::close(nPipe);

    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.nExitCode, 0);
    QCOMPARE(entriesOf(dir.path()), before);
    // What went into the null device cannot be read back, so the exit code, the empty error output
    // and the unchanged folder are all there is to check.
    if (kind == QLatin1String("null device"))
        return;
    // The PNG is expected on one channel only. With a pipe as target, standard output has to stay
    // empty.
    const QByteArray png = kind == QLatin1String("stdout") ? run.out : run.fromPipe;
    if (kind != QLatin1String("stdout"))
        QCOMPARE(run.out, QByteArray());
    QCOMPARE(QImage::fromData(png, "PNG").size(), pictureSize(mode, 40, 30));
}

// The reason is the tail of velto's message and is compared word for word. Some reasons are the
// system's texts for an error number, such as ENOSPC or EACCES; others are velto's own, for
// targets it turns down for what they are or whom they belong to.
void TestTargets::failsWithTheReason_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    const QString strFull = QStringLiteral("No space left on device");
    QTest::newRow("render onto a full device") << "--render"
                                               << "full device" << strFull;
    QTest::newRow("sheet onto a full device") << "--sheet"
                                              << "full device" << strFull;
    QTest::newRow("render to stdout on a full device") << "--render"
                                                       << "stdout on full device" << strFull;
    QTest::newRow("render onto a socket") << "--render"
                                          << "socket"
                                          << "it is a socket";
    QTest::newRow("sheet onto a socket") << "--sheet"
                                         << "socket"
                                         << "it is a socket";
    QTest::newRow("render onto a block device") << "--render"
                                                << "block device"
                                                << "it is a block device";
    QTest::newRow("render over a read-only file") << "--render"
                                                  << "read-only file"
                                                  << "Permission denied";
    // Root may write any file, but the mode is held for root too: what is read-only stays.
    QTest::newRow("render over its own read-only file") << "--render"
                                                        << "own read-only file"
                                                        << "Permission denied";
    QTest::newRow("sheet over another user's file without a write bit for others")
        << "--sheet"
        << "other user's file"
        << "Permission denied";
    QTest::newRow("render onto a device with no driver") << "--render"
                                                         << "device with no driver"
                                                         << "No such device or address";
    // The bits allow writing; the file system does not, for root either.
    QTest::newRow("render over an immutable file") << "--render"
                                                   << "immutable file"
                                                   << "Operation not permitted";
    // What another user left in a folder that anyone may add to is not written, nor followed.
    const QString strShared = QStringLiteral(" in a sticky folder that every user may write to");
    QTest::newRow("render over another user's file in a sticky folder")
        << "--render"
        << "other user's file in a sticky folder"
        << "it belongs to another user," + strShared;
    QTest::newRow("sheet as nobody over root's file in a third user's sticky folder")
        << "--sheet"
        << "root's file in a third user's sticky folder"
        << "it belongs to another user," + strShared;
    QTest::newRow("render over its own file with other links in a sticky folder")
        << "--render"
        << "linked file in a sticky folder"
        << "it has other links," + strShared;
    QTest::newRow("render through another user's link in a sticky folder")
        << "--render"
        << "other user's link in a sticky folder"
        << "a link of another user" + strShared + " is not followed";
}

// One line with the system's reason, nothing of the PNG library's own, and the target as it was.
void TestTargets::failsWithTheReason()
{
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir(otherUserTemp(QStringLiteral("targets")));
    QString strTarget = dir.filePath(QStringLiteral("node"));
    QString strStdoutFile;
    std::function<void()> childSetup;
    const NobodyCopy velto(QStringLiteral(VELTO_EXECUTABLE));
    QString strProgram = QStringLiteral(VELTO_EXECUTABLE);
    int nSocket = -1;
    // Declared after dir, so it is destroyed first: the immutable flag has to be off before
    // QTemporaryDir can remove the file.
    std::unique_ptr<InodeFlag> flag;
    QString strPrivate;
    if (kind == QLatin1String("immutable file")) {
        if (::geteuid() != 0)
            QSKIP("only root can make a file immutable");
        QVERIFY(writeFile(strTarget, kOldBytes));
        flag = std::make_unique<InodeFlag>(strTarget, FS_IMMUTABLE_FL);
        if (!flag->isSet())
            QSKIP("the temporary folder's file system keeps no immutable flag");
    } else if (kind.endsWith(QLatin1String("sticky folder"))) {
        if (::geteuid() != 0)
            QSKIP("only root can give files to other users");
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray target = QFile::encodeName(strTarget);
        // The file is written further down by the test itself, as root, and keeps that owner,
        // while the folder goes to user 1. The folder's owner, the file's owner and the user velto
        // runs as are thus three different ones.
        if (kind.startsWith(QLatin1String("root's file"))) {
            // The folder's owner is a third user, daemon; velto runs as nobody.
            QCOMPARE(::chown(folder.constData(), 1, 1), 0);
            QVERIFY2(!velto.path().isEmpty(), "no copy of velto for nobody");
            strProgram = velto.path();
            childSetup = [] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(127);
            };
        }
        // 01777 is the usual mode of a shared folder such as /tmp: everyone may add names, but a
        // name can be removed or renamed only by its owner, the folder's owner or root.
        QCOMPARE(::chmod(folder.constData(), 01777), 0);
        if (kind.endsWith(QLatin1String("link in a sticky folder"))) {
            // It leads into a private folder of a third user, to a name not there yet.
            strPrivate = dir.filePath(QStringLiteral("private"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("private")));
            // User 1 owns this folder and others cannot enter it. velto runs as root in this row
            // and could create picture.png there, so finding the folder empty at the end shows
            // that the link was not followed.
            QCOMPARE(::chown(QFile::encodeName(strPrivate).constData(), 1, 1), 0);
            QCOMPARE(::chmod(QFile::encodeName(strPrivate).constData(), 0700), 0);
            QVERIFY(QFile::link(strPrivate + QStringLiteral("/picture.png"), strTarget));
            // lchown changes the link itself; chown would go through it and fail, as the name it
            // leads to does not exist.
            QCOMPARE(::lchown(target.constData(), 65534, 65534), 0);
        } else {
            QVERIFY(writeFile(strTarget, kOldBytes));
            // By these bits everyone may write, so the refusal cannot come from the mode and has
            // to come from the rule for sticky folders.
            QCOMPARE(::chmod(target.constData(), 0666), 0);
            if (kind.startsWith(QLatin1String("other user's")))
                QCOMPARE(::chown(target.constData(), 65534, 65534), 0);
            if (kind.startsWith(QLatin1String("linked")))
                QCOMPARE(
                    ::link(
                        target.constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("hard link"))).constData()),
                    0);
        }
    } else if (kind == QLatin1String("device with no driver")) {
        // A minor the memory driver does not have: opening it fails.
        if (::geteuid() != 0)
            QSKIP("only root can make a device node");
        QCOMPARE(::mknod(QFile::encodeName(strTarget).constData(), S_IFCHR | 0666, makedev(1, 250)),
                 0);
    } else if (kind == QLatin1String("own read-only file")) {
        QVERIFY(writeFile(strTarget, kOldBytes));
        QCOMPARE(::chmod(QFile::encodeName(strTarget).constData(), 0444), 0);
    } else if (kind == QLatin1String("other user's file")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QVERIFY(writeFile(strTarget, kOldBytes));
        QCOMPARE(::chown(QFile::encodeName(strTarget).constData(), 65534, 65534), 0);
        // Others have no write bit, but velto runs as root here and the system alone would let it
        // write. Permission denied therefore has to come from velto's own look at the mode.
        QCOMPARE(::chmod(QFile::encodeName(strTarget).constData(), 0644), 0);
    } else if (kind == QLatin1String("read-only file")) {
        QVERIFY(writeFile(strTarget, kOldBytes));
        QCOMPARE(::chmod(QFile::encodeName(strTarget).constData(), 0444), 0);
        // Root may write any file: velto then runs as nobody, in a folder it may write to.
        if (::geteuid() == 0) {
            // With the folder open to all, nobody could add a file here, so the refusal is due to
            // the picture's own mode of 0444 and not to the folder.
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            QVERIFY2(!velto.path().isEmpty(), "no copy of velto for nobody");
            strProgram = velto.path();
            childSetup = [] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(127);
            };
        }
    } else if (kind == QLatin1String("full device")) {
        // This device can be opened but fails each write with ENOSPC, so the error comes after the
        // open. An empty path, when root cannot make the node, is caught by the check that follows
        // this chain of kinds.
        strTarget = memoryDevice(dir.path(), "full", 7);
    } else if (kind == QLatin1String("stdout on full device")) {
        strStdoutFile = memoryDevice(dir.path(), "full", 7);
        strTarget = QStringLiteral("-");
        if (strStdoutFile.isEmpty())
            QSKIP("root cannot make a device node here");
    } else if (kind == QLatin1String("socket")) {
        nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(strTarget);
        QVERIFY(path.size() < static_cast<qsizetype>(sizeof(address.sun_path)));
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        QCOMPARE(::bind(nSocket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    } else {
        // The RAM disk driver's last minor: a regression that wrote through would reach at
        // most a scratch RAM disk, and none is attached there as a rule.
        if (::geteuid() != 0)
            QSKIP("only root can make a block device node");
        QCOMPARE(::mknod(QFile::encodeName(strTarget).constData(), S_IFBLK | 0600, makedev(1, 255)),
                 0);
    }
    if (strTarget.isEmpty())
        QSKIP("root cannot make a device node here");
    const QMap<QString, char> before = entriesOf(dir.path());

    const HeadlessResult run = runVelto(pictureRequest(mode, strTarget, QStringLiteral("40x30")),
                                        -1, childSetup, strStdoutFile, strProgram);
    if (nSocket >= 0)
        ::close(nSocket);

    const QString strWhat = strTarget == QLatin1String("-") ? QStringLiteral("to standard output")
                                                            : QStringLiteral("'%1'").arg(strTarget);
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("velto: cannot write %1: %2\n").arg(strWhat, reason));
    QCOMPARE(run.nExitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(entriesOf(dir.path()), before);
    // The first test catches the kinds that end in file, the second the sticky rows that have a
    // file as target. The link, the socket and the devices have no old bytes to compare.
    if (kind.endsWith(QLatin1String("file")) || kind.contains(QLatin1String("file in a")))
        QCOMPARE(readFile(strTarget), kOldBytes);
    if (!strPrivate.isEmpty())
        QCOMPARE(entriesOf(strPrivate), (QMap<QString, char>()));
}

void TestTargets::atomicUnderFileSizeLimit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("kind");

    QTest::newRow("render over a file") << "--render"
                                        << "file";
    QTest::newRow("sheet over a file") << "--sheet"
                                       << "file";
    QTest::newRow("render over a file through a link") << "--render"
                                                       << "link";
    QTest::newRow("render to a new file") << "--render"
                                          << "new";
    QTest::newRow("sheet to a new file") << "--sheet"
                                         << "new";
}

// A write that fails midway: the old bytes stay whole and no temporary file is left.
void TestTargets::atomicUnderFileSizeLimit()
{
    QFETCH(QString, mode);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("picture.png"));
    QString strTarget = strFile;
    if (kind != QLatin1String("new"))
        QVERIFY(writeFile(strFile, kOldBytes));
    if (kind == QLatin1String("link")) {
        strTarget = dir.filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(QStringLiteral("picture.png"), strTarget));
    }
    // Empty for the new kind, so there the failed run must leave no file at all, not even a
    // partial one under the target's name.
    const QMap<QString, char> before = entriesOf(dir.path());

    // SIGXFSZ keeps its default here: velto itself must turn the limit into a write error.
    const HeadlessResult run
        = runVelto(pictureRequest(mode, strTarget, QStringLiteral("286x293")), -1, [] {
              // Limits the size of a file the child may write, not the test's own. The picture is
              // asked for at 286x293 so that its PNG goes past 1024 bytes and the write breaks off
              // partway instead of at the start.
              const rlimit limit{ 1024, 1024 };
              ::setrlimit(RLIMIT_FSIZE, &limit);
          });

    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("velto: cannot write '%1': File too large\n").arg(strTarget));
    QCOMPARE(run.nExitCode, 1);
    QCOMPARE(entriesOf(dir.path()), before);
    if (kind != QLatin1String("new"))
        QCOMPARE(readFile(strFile), kOldBytes);
}

void TestTargets::regularFilesAndLinks_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("file keeps its mode") << "file";
    QTest::newRow("link to a file stays a link") << "link";
    QTest::newRow("dangling link gets its file") << "dangling link";
    QTest::newRow("dangling link with an absolute target") << "absolute dangling link";
    QTest::newRow("chain of links to a missing name") << "dangling chain";
    // As many links as the kernel follows: one fewer look than that would refuse it.
    QTest::newRow("forty links to a missing name") << "forty links";
    QTest::newRow("new file") << "new";
}

// A regular file is replaced whole; a link stays a link and what it names gets the picture.
void TestTargets::regularFilesAndLinks()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("picture.png"));
    QString strTarget = strFile;
    QMap<QString, char> expected = { { QStringLiteral("picture.png"), 'f' } };
    // The mode a newly created file gets: 0666 less the umask, for example 0644 with 022. Rows
    // with an existing file set 0640 instead, which differs from that, so a copy made with the
    // default mode would be noticed.
    mode_t nMode = 0666 & ~currentUmask();
    if (kind == QLatin1String("file") || kind == QLatin1String("link")) {
        QVERIFY(writeFile(strFile, kOldBytes));
        nMode = 0640;
        QCOMPARE(::chmod(QFile::encodeName(strFile).constData(), nMode), 0);
    }
    if (kind == QLatin1String("link") || kind == QLatin1String("dangling link")) {
        strTarget = dir.filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(QStringLiteral("picture.png"), strTarget));
        expected.insert(QStringLiteral("link.png"), 'l');
    } else if (kind == QLatin1String("absolute dangling link")) {
        strTarget = dir.filePath(QStringLiteral("link.png"));
        QVERIFY(QFile::link(strFile, strTarget));
        expected.insert(QStringLiteral("link.png"), 'l');
    } else if (kind == QLatin1String("dangling chain") || kind == QLatin1String("forty links")) {
        const int nLinks = kind == QLatin1String("forty links") ? 40 : 2;
        QString strNext = QStringLiteral("picture.png");
        // Built from the far end: the last link names picture.png and each earlier one names the
        // link made just before. With two links, link01.png leads to picture.png and link00.png to
        // link01.png; the loop leaves link00.png in strNext, and that is the target velto gets.
        for (int i = nLinks - 1; i >= 0; --i) {
            const QString strName = QStringLiteral("link%1.png").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(QFile::link(strNext, dir.filePath(strName)));
            expected.insert(strName, 'l');
            strNext = strName;
        }
        strTarget = dir.filePath(strNext);
    }

    const HeadlessResult run
        = runVelto(pictureRequest(QStringLiteral("--render"), strTarget, QStringLiteral("40x30")));

    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.nExitCode, 0);
    QCOMPARE(entriesOf(dir.path()), expected);
    QCOMPARE(readPicture(strFile).size(), QSize(40, 30));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(strFile).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, nMode);
}

void TestTargets::otherOwnersFile_data()
{
    // The file belongs to user 65534 and velto stays root, so the owner's digit does not apply and
    // the kernel would allow each write. What the rows measure is velto's own choice of class: the
    // group's digit if one of the caller's groups is the file's, otherwise the others' digit. With
    // 0646 and group 4242 the digit is 4, which has no write bit.
    QTest::addColumn<uint>("group");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QList<uint>>("callerGroups");
    QTest::addColumn<bool>("written");

    QTest::newRow("group bit for the caller's own group")
        << 0u << 0660u << QList<uint>{ 0 } << true;
    QTest::newRow("group bit for a supplementary group")
        << 4242u << 0660u << QList<uint>{ 4241, 4242 } << true;
    // The group's class decides, though the others' bit would allow it.
    QTest::newRow("no group bit for a supplementary group")
        << 4242u << 0646u << QList<uint>{ 4242 } << false;
    QTest::newRow("others' bit, the caller in no group") << 4242u << 0606u << QList<uint>{} << true;
    QTest::newRow("others' bit, none of the caller's groups")
        << 4242u << 0602u << QList<uint>{ 4241 } << true;
}

// The write bit of the caller's class in another user's file decides, root included.
void TestTargets::otherOwnersFile()
{
    QFETCH(uint, group);
    QFETCH(uint, mode);
    QFETCH(QList<uint>, callerGroups);
    QFETCH(bool, written);
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user and choose its own groups");
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(writeFile(strFile, kOldBytes));
    QCOMPARE(::chown(QFile::encodeName(strFile).constData(), 65534, group), 0);
    QCOMPARE(::chmod(QFile::encodeName(strFile).constData(), mode), 0);
    // Held as gid_t in a fixed array, since setgroups wants that type while the rows give uint;
    // the lambda copies the array whole. A row with more than four groups stops at the check
    // below.
    gid_t groups[4] = {};
    const size_t nGroups = static_cast<size_t>(callerGroups.size());
    QVERIFY(nGroups <= sizeof(groups) / sizeof(groups[0]));
    for (size_t i = 0; i < nGroups; ++i)
        groups[i] = callerGroups[static_cast<qsizetype>(i)];
    // The first group listed becomes the effective one and the whole list the supplementary ones.
    // For { 4241, 4242 } the effective group is 4241, so a file of group 4242 is matched through
    // the list alone. A row without groups runs with effective group 0.
    const gid_t nGroup = nGroups ? groups[0] : 0;

    const HeadlessResult run
        = runVelto(pictureRequest(QStringLiteral("--render"), strFile, QStringLiteral("40x30")), -1,
                   [groups, nGroups, nGroup] {
                       if (::setgroups(nGroups, groups) != 0 || ::setegid(nGroup) != 0)
                           ::_exit(127);
                   });

    if (written) {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.nExitCode, 0);
        QCOMPARE(readPicture(strFile).size(), QSize(40, 30));
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(strFile).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode);
    } else {
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("velto: cannot write '%1': Permission denied\n").arg(strFile));
        QCOMPARE(run.nExitCode, 1);
        QCOMPARE(readFile(strFile), kOldBytes);
    }
}

void TestTargets::ownershipSurvives_data()
{
    QTest::addColumn<QString>("writer"); // root, nobody, or nobody in group 4243
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("setup");
    // Tells the two ways of writing apart by inode: true means a new file took the name, false
    // that the old one was written in place.
    QTest::addColumn<bool>("replaced");

    const QString strRoot = QStringLiteral("root");
    const QString strNobody = QStringLiteral("nobody");
    const QString strMember = QStringLiteral("group member");
    const QString strPlain;
    QTest::newRow("root over another user's 0666 file")
        << strRoot << 65534u << 65534u << 0666u << strPlain << false;
    QTest::newRow("root over another user's 0646 file")
        << strRoot << 65534u << 4242u << 0646u << strPlain << false;
    QTest::newRow("root over another user's 0606 file")
        << strRoot << 65534u << 4242u << 0606u << strPlain << false;
    // Written in place the file stays the other user's: no set-uid file of root's comes of it.
    QTest::newRow("root over another user's set-uid 4777 file")
        << strRoot << 65534u << 65534u << 04777u << strPlain << false;
    QTest::newRow("group member over another user's 0664 file")
        << strMember << 0u << 4243u << 0664u << strPlain << false;
    // ownershipSurvives gives the folder to the file's owner, user 1, too. The mode lets nobody
    // write the file, but the sticky bit keeps nobody from renaming another file over it.
    QTest::newRow("nobody over the folder owner's file in a sticky folder")
        << strNobody << 1u << 1u << 0666u << QStringLiteral("sticky folder") << false;
    // The file can be written but the folder takes no new name, so no temporary file can be made
    // beside it.
    QTest::newRow("nobody over its own file in a folder it may not write")
        << strNobody << 65534u << 65534u << 0666u << QStringLiteral("read-only folder") << false;
    // A rename would put the new file under one name and leave the other link with the old bytes.
    QTest::newRow("root over its own file with another link")
        << strRoot << 0u << 0u << 0644u << QStringLiteral("other link") << false;
    QTest::newRow("root over its own file with an extended attribute")
        << strRoot << 0u << 0u << 0644u << QStringLiteral("attribute") << false;
    QTest::newRow("root over its own file with an ACL")
        << strRoot << 0u << 0u << 0644u << QStringLiteral("acl") << false;
    // The file is root's with 0644, so nobody's right to write comes from the ACL entry alone; a
    // check of the others' mode bit would refuse this run.
    QTest::newRow("nobody over root's file with an ACL for nobody")
        << strNobody << 0u << 0u << 0644u << QStringLiteral("acl") << false;
    // No name can be taken away there: a temporary file could not be removed again.
    QTest::newRow("root over its own file in an append-only folder")
        << strRoot << 0u << 0u << 0644u << QStringLiteral("append-only folder") << false;
    QTest::newRow("root to a new file in an append-only folder")
        << strRoot << 0u << 0u << 0644u << QStringLiteral("new in an append-only folder") << false;
    // 04755 is expected back as 0755: the checks after the run compare the permission bits and the
    // set-id bits apart.
    QTest::newRow("root replaces its own set-uid file without the bit")
        << strRoot << 0u << 0u << 04755u << strPlain << true;
    // The caller's own group is 65534, and a new file would normally get that one. The copy has to
    // be given group 4243, which a caller other than root may do only as a member of it.
    QTest::newRow("group member replaces its own file in the group's name")
        << strMember << 65534u << 4243u << 0664u << strPlain << true;
}

// Whoever writes, the file keeps its owner, group, mode, links and attributes; only the
// caller's own plain file is replaced, and its copy gains no set-id bit.
void TestTargets::ownershipSurvives()
{
    QFETCH(QString, writer);
    QFETCH(uint, owner);
    QFETCH(uint, group);
    QFETCH(uint, mode);
    QFETCH(QString, setup);
    QFETCH(bool, replaced);
    if (::geteuid() != 0)
        QSKIP("only root can give files to other users and run velto as them");
    QTemporaryDir dir(otherUserTemp(QStringLiteral("targets")));
    // QTemporaryDir creates its folder for the owner alone, but nobody has to pass through it to
    // reach the inner folder.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString strFolder = dir.filePath(QStringLiteral("folder"));
    const QByteArray folder = QFile::encodeName(strFolder);
    const QString strFile = strFolder + QStringLiteral("/picture.png");
    const QByteArray file = QFile::encodeName(strFile);
    const bool bNew = setup.startsWith(QLatin1String("new"));
    QMap<QString, char> expected;
    if (!bNew) {
        QVERIFY(writeFile(strFile, kOldBytes));
        // The owner first, then the mode: chown clears the set-id bits of an executable file, so
        // 04777 set before it would be lost.
        QCOMPARE(::chown(file.constData(), owner, group), 0);
        QCOMPARE(::chmod(file.constData(), mode), 0);
        expected.insert(QStringLiteral("picture.png"), 'f');
    }
    // Open to all unless the setup below narrows it. In the plain rows velto could therefore make
    // a new file beside the old one, and writing in place is due to whose file it is, not to the
    // folder.
    QCOMPARE(::chmod(folder.constData(), 0777), 0);
    if (setup == QLatin1String("sticky folder")) {
        QCOMPARE(::chown(folder.constData(), owner, group), 0);
        QCOMPARE(::chmod(folder.constData(), 01777), 0);
    } else if (setup == QLatin1String("read-only folder")) {
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    } else if (setup == QLatin1String("other link")) {
        QCOMPARE(::link(file.constData(), (folder + "/other link.png").constData()), 0);
        expected.insert(QStringLiteral("other link.png"), 'f');
    } else if (setup == QLatin1String("attribute")) {
        if (::setxattr(file.constData(), "user.velto-test", "kept", 4, 0) != 0)
            QSKIP("the temporary folder's file system keeps no user attributes");
    } else if (setup == QLatin1String("acl")) {
        const QByteArray acl = accessAcl();
        // Setting the ACL also changes the mode: its group digit now shows the mask, so 0644 turns
        // into 0664. The status in before is read after this and has that value.
        if (::setxattr(file.constData(), "system.posix_acl_access", acl.constData(),
                       static_cast<size_t>(acl.size()), 0)
            != 0)
            QSKIP("the temporary folder's file system keeps no ACLs");
    }
    std::unique_ptr<InodeFlag> flag;
    if (setup.endsWith(QLatin1String("append-only folder"))) {
        // In such a folder names can be added but not removed or renamed, so a file cannot be
        // replaced by a rename. Like the immutable flag above, this one is declared after dir, so
        // an early return takes it off before the folder is removed.
        flag = std::make_unique<InodeFlag>(strFolder, FS_APPEND_FL);
        if (!flag->isSet())
            QSKIP("the temporary folder's file system keeps no append-only flag");
    }
    struct stat before
    {};
    QCOMPARE(::stat(file.constData(), &before) == 0, !bNew);
    const QMap<QByteArray, QByteArray> attributes = attributesOf(strFile);
    const NobodyCopy velto(QStringLiteral(VELTO_EXECUTABLE));
    QString strProgram;
    std::function<void()> childSetup;
    if (writer != QLatin1String("root")) {
        QVERIFY2(!velto.path().isEmpty(), "no copy of velto for nobody");
        strProgram = velto.path();
        childSetup = writer == QLatin1String("nobody") ? asNobody() : asNobody({ 4243 });
    }

    const HeadlessResult run
        = runVelto(pictureRequest(QStringLiteral("--render"), strFile, QStringLiteral("40x30")), -1,
                   childSetup, {}, strProgram);
    flag.reset();

    QCOMPARE(QString::fromUtf8(run.err), QString());
    QCOMPARE(run.nExitCode, 0);
    QCOMPARE(readPicture(strFile).size(), QSize(40, 30));
    if (bNew)
        expected.insert(QStringLiteral("picture.png"), 'f');
    QCOMPARE(entriesOf(strFolder), expected);
    if (bNew)
        return;
    struct stat after
    {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    // A file written in place keeps its inode. One renamed into place brings its own, and as both
    // exist side by side before the rename, their numbers differ.
    QCOMPARE(after.st_ino != before.st_ino, replaced);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_nlink, before.st_nlink);
    // The permission bits must match exactly, while the set-id bits are compared by what was
    // added: going from 04777 to 0777 adds nothing and passes, but 0644 coming back as 04644 would
    // leave 04000 and fail.
    QCOMPARE(after.st_mode & 0777, before.st_mode & 0777);
    // A set-id bit may go, as the system drops it on a write; none comes, and a copy has none.
    QCOMPARE(after.st_mode & 06000 & ~before.st_mode, 0u);
    if (replaced)
        QCOMPARE(after.st_mode & 06000, 0u);
    QCOMPARE(attributesOf(strFile), attributes);
    if (setup == QLatin1String("other link"))
        QCOMPARE(readFile(strFolder + QStringLiteral("/other link.png")), readFile(strFile));
}

// A write in place that fails midway says so; the file stays the other user's, and nothing
// is left beside it.
void TestTargets::inPlaceFailureIsReported()
{
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("picture.png"));
    const QByteArray file = QFile::encodeName(strFile);
    QVERIFY(writeFile(strFile, kOldBytes));
    QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
    // Another user's file that everyone may write is written in place and not replaced, as the
    // plain rows of ownershipSurvives show, so the failure below happens on the file itself.
    QCOMPARE(::chmod(file.constData(), 0666), 0);
    struct stat before
    {};
    QCOMPARE(::stat(file.constData(), &before), 0);
    const QMap<QString, char> entries = entriesOf(dir.path());

    const HeadlessResult run = runVelto(
        pictureRequest(QStringLiteral("--render"), strFile, QStringLiteral("286x293")), -1, [] {
            // Part of the old bytes may already be overwritten when the limit is hit, so the
            // file's content is not compared here, unlike in atomicUnderFileSizeLimit.
            const rlimit limit{ 1024, 1024 };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });

    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("velto: cannot write '%1': File too large\n").arg(strFile));
    QCOMPARE(run.nExitCode, 1);
    QCOMPARE(entriesOf(dir.path()), entries);
    struct stat after
    {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    // Same inode and same owner: the failure did not lead velto to put a file of root's in its
    // place.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
}

QTEST_GUILESS_MAIN(TestTargets)
#include "tst_targets.moc"
