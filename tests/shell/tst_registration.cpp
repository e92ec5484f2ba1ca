/*
 * Runs CShellRegistration against a temporary data home and system data folder and checks the
 * desktop entry, MIME package, icons and record it leaves there. The record holds the SHA-256 of
 * what was written; a file whose bytes no longer match it counts as someone else's and stays as it
 * is. init() builds a new tree before each test function and data row, and cleanup() removes it
 * and restores PATH. Tests prepare files, register, and compare the outcome through readFile or
 * snapshot. Steps that change the process's user or its limits run in a forked child.
 */
#include "platform/shell/ShellRegistration.h"
#include "tests/support/TempFolders.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs work in a forked child and returns its exit status (-1 if it did not exit). The child
// uses no Qt event loop, only the files, so the parent's Qt state is no hazard.
int inChild(const std::function<int()> &work)
{
    const pid_t pid = ::fork();
    // _exit skips the atexit handlers and static destructors inherited from the parent and does
    // not flush its buffered output a second time. Only the low 8 bits of the result reach the
    // parent, so work has to return small numbers.
    if (pid == 0)
        ::_exit(work());
    int nStatus = 0;
    // A failed fork gives a pid of -1, which must not reach waitpid: there it means waiting for
    // any child.
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid)
        return -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

const char g_docString[]
    = "velto\n\nVelto\nVelto Files (*.mat)\n.mat\nVelto.Document\nVelto Document";

// Each call builds a new object, so registering through two of them behaves like two starts of the
// program: only the files carry over.
CShellRegistration makeRegistration(const std::string &strExecutable = "/opt/velto/bin/velto")
{
    return CShellRegistration("velto", g_docString, strExecutable, TRUE);
}

// Every file under strRoot with its bytes and time stamp, by relative path.
struct Snapshot
{
    // All three maps use the path relative to the root as key. QMap sorts its keys, so file lists
    // taken from them come out in order.
    QMap<QString, QByteArray> content;
    QMap<QString, QDateTime> modified;
    QMap<QString, qulonglong>
        inode; // an atomic rewrite makes a new one, within the clock's tick too
};

Snapshot snapshot(const QString &strRoot)
{
    Snapshot result;
    QDirIterator it(strRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        QFile file(strPath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString strRelative = QDir(strRoot).relativeFilePath(strPath);
        result.content.insert(strRelative, file.readAll());
        result.modified.insert(strRelative, QFileInfo(strPath).lastModified());
        struct stat info
        {};
        result.inode.insert(strRelative,
                            ::stat(QFile::encodeName(strPath).constData(), &info) == 0 ? info.st_ino
                                                                                       : 0);
    }
    return result;
}

// Gives an empty array both for an empty file and for one that cannot be opened, so tests for
// absence ask QFileInfo::exists. Paths starting with :/ read the pictures built in as Qt
// resources.
QByteArray readFile(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces what was there, since WriteOnly without Append
// truncates. A failed mkpath shows as a failed open.
bool writeFile(const QString &strPath, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The files we write, as the desktop looks them up; the tools' own output is not among them.
QStringList ourFiles(const Snapshot &shot)
{
    QStringList files;
    for (const QString &strPath : shot.content.keys()) {
        // Has to come before the prefix test, which would let this file in through applications/.
        if (strPath == QLatin1String("applications/mimeinfo.cache"))
            continue; // update-desktop-database's
        if (strPath.startsWith(QLatin1String("applications/"))
            || strPath.startsWith(QLatin1String("icons/"))
            || strPath.startsWith(QLatin1String("mime/packages/"))
            || strPath.startsWith(QLatin1String("velto/")))
            files << strPath;
    }
    return files;
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filesAppearOnceAndStayUnchanged();
    void desktopEntryIsValid();
    void globOnlyWhereNoOtherTypeOwnsIt_data();
    void globOnlyWhereNoOtherTypeOwnsIt();
    void othersFilesAreLeftAlone();
    void ourOwnOutdatedFilesAreRenewed();
    void unwritableDataDirLeavesItOut_data();
    void unwritableDataDirLeavesItOut();
    void readOnlyDataDirForAnUnprivilegedUser();
    void writeFailingMidwayKeepsTheOldBytes();
    void installedEntryIsNeverShadowed_data();
    void installedEntryIsNeverShadowed();
    void deadEntryGoesEvenWhenNoneCanBeWritten();
    void execLineQuotesThePath_data();
    void execLineQuotesThePath();
    void installedFilesMatchTheRegistration();
    void dataHomeFromTheEnvironment_data();
    void dataHomeFromTheEnvironment();

private:
    QString home() const { return m_pDir->filePath(QStringLiteral("share")); }
    QString system() const { return m_pDir->filePath(QStringLiteral("system")); }
    BOOL registerNow(const CShellRegistration &registration) const
    {
        return registration.Register(home().toStdString(), { system().toStdString() });
    }

    // Owned here: created in init() and deleted in cleanup(), which removes the folder with
    // everything in it. home() and system() are valid only in between.
    QTemporaryDir *m_pDir = nullptr;
    // installedEntryIsNeverShadowed puts a folder in front of PATH; cleanup() brings this old
    // value back even if that test stops early.
    QByteArray m_savedPath;
};

void TestRegistration::init()
{
    // Where the unprivileged user's child can reach it.
    m_pDir = new QTemporaryDir(otherUserTemp(QStringLiteral("registration")));
    QDir().mkpath(system() + QStringLiteral("/mime"));
    m_savedPath = qgetenv("PATH");
}

void TestRegistration::cleanup()
{
    delete m_pDir;
    qputenv("PATH", m_savedPath);
}

void TestRegistration::filesAppearOnceAndStayUnchanged()
{
    const CShellRegistration registration = makeRegistration();
    QVERIFY(registerNow(registration));
    const Snapshot first = snapshot(home());

    QStringList expected{ "applications/velto.desktop", "mime/packages/velto.xml",
                          "icons/hicolor/scalable/apps/velto.svg",
                          "icons/hicolor/scalable/mimetypes/application-x-velto-document.svg",
                          "velto/registered-files" };
    // arg replaces both %1 at once, so 48 gives 48x48. Two pictures for each of the six sizes make
    // 12 files.
    for (int nSize : { 16, 32, 48, 64, 128, 256 }) {
        expected << QStringLiteral("icons/hicolor/%1x%1/apps/velto.png").arg(nSize)
                 << QStringLiteral("icons/hicolor/%1x%1/mimetypes/application-x-velto-document.png")
                        .arg(nSize);
    }
    // ourFiles returns the paths in key order, so the expected list must be sorted the same way.
    expected.sort();
    QCOMPARE(ourFiles(first), expected);
    QCOMPARE(first.content.value("icons/hicolor/48x48/apps/velto.png"),
             readFile(":/icons/velto-48.png"));
    QCOMPARE(first.content.value("applications/velto.desktop"),
             QByteArray::fromStdString(registration.DesktopEntry()));
    QVERIFY(first.content.value("mime/packages/velto.xml").contains("<glob pattern=\"*.mat\"/>"));
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        // The database of our folder knows the type and its glob.
        QVERIFY(readFile(home() + "/mime/globs2").contains(":application/x-velto-document:*.mat"));
    }

    // A later start changes no byte, no time stamp and no file.
    QVERIFY(registerNow(makeRegistration()));
    // Whole snapshots are compared, not only ourFiles, so a second start that needlessly rebuilt
    // the MIME or desktop database would be noticed as well.
    const Snapshot second = snapshot(home());
    QCOMPARE(second.content, first.content);
    QCOMPARE(second.modified, first.modified);
    QCOMPARE(second.inode, first.inode);
}

void TestRegistration::desktopEntryIsValid()
{
    const QString strValidator = QStandardPaths::findExecutable("desktop-file-validate");
    if (strValidator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    // A bare name, a plain path, and one with a space, both kinds of quotes, dollar, percent and
    // backslash, so the validator also judges a line with quoting and escapes.
    for (const char *pszExecutable :
         { "velto", "/opt/velto/bin/velto", "/home/a b/it's \"$x\" 100%\\/velto" }) {
        QTemporaryDir dir;
        const CShellRegistration registration = makeRegistration(pszExecutable);
        QVERIFY(registration.Register(dir.path().toStdString(), {}));
        QProcess validator;
        validator.start(strValidator, { dir.filePath("applications/velto.desktop") });
        QVERIFY(validator.waitForFinished(30000));
        QVERIFY2(validator.exitCode() == 0, validator.readAllStandardOutput().constData());
        QCOMPARE(validator.readAllStandardOutput(), QByteArray());
    }
}

void TestRegistration::globOnlyWhereNoOtherTypeOwnsIt_data()
{
    QTest::addColumn<QString>("file"); // relative to the temporary folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("withGlob");

    QTest::newRow("no owner") << QString() << QByteArray() << true;
    // A globs2 line is weight:type:glob, optionally followed by flags; a line starting with # is a
    // comment and must be skipped.
    QTest::newRow("system globs2")
        << "system/mime/globs2" << QByteArray("# comment\n50:application/x-matlab-data:*.mat\n")
        << false;
    QTest::newRow("user globs2") << "share/mime/globs2"
                                 << QByteArray("50:application/x-matlab-data:*.mat\n") << false;
    // Globs match without regard to case unless flagged, so *.MAT already covers a.mat.
    QTest::newRow("glob in other case")
        << "system/mime/globs2" << QByteArray("50:application/x-other:*.MAT\n") << false;
    // The cs flag makes the match case-sensitive: *.MAT then leaves a.mat without an owner.
    QTest::newRow("case-sensitive other case")
        << "system/mime/globs2" << QByteArray("50:application/x-other:*.MAT:cs\n") << true;
    // After a first registration the user's globs2 names our own type. Were that taken for another
    // owner, the next start would drop the glob again.
    QTest::newRow("only our own type")
        << "share/mime/globs2" << QByteArray("50:application/x-velto-document:*.mat\n") << true;
    QTest::newRow("other pattern")
        << "system/mime/globs2" << QByteArray("50:text/x-matlab:*.m\n") << true;
    // No globs2 lists this type yet, so the packages folder has to be read as well as the compiled
    // database.
    QTest::newRow("user package not compiled yet")
        << "share/mime/packages/other.xml"
        << QByteArray("<?xml version=\"1.0\"?>\n<mime-info "
                      "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                      "<mime-type type=\"application/x-mat\"><glob "
                      "pattern=\"*.mat\"/></mime-type></mime-info>\n")
        << false;
}

void TestRegistration::globOnlyWhereNoOtherTypeOwnsIt()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, withGlob);
    if (!file.isEmpty())
        QVERIFY(writeFile(m_pDir->filePath(file), content));
    const CShellRegistration registration = makeRegistration();
    // Asked before registering, because globs2 may be rebuilt by then. Both folders are passed, as
    // either can name another owner.
    QCOMPARE(registration.GlobOwnedByOther({ home().toStdString(), system().toStdString() }),
             !withGlob);
    QVERIFY(registerNow(registration));
    QCOMPARE(readFile(home() + "/mime/packages/velto.xml"),
             QByteArray::fromStdString(registration.MimePackage(withGlob)));
    // What another program put there is not touched; the user's globs2 is update-mime-database's
    // to rebuild.
    if (!file.isEmpty() && !file.endsWith(QLatin1String("share/mime/globs2")))
        QCOMPARE(readFile(m_pDir->filePath(file)).startsWith(content), true);
}

void TestRegistration::othersFilesAreLeftAlone()
{
    const QByteArray theirs(
        "[Desktop Entry]\nType=Application\nName=Someone else's velto\nExec=other\n");
    const QString strEntry = home() + "/applications/velto.desktop";
    const QString strIcon = home() + "/icons/hicolor/48x48/apps/velto.png";
    QVERIFY(writeFile(strEntry, theirs));
    QVERIFY(writeFile(strIcon, "not our picture"));
    const CShellRegistration registration = makeRegistration();
    registerNow(registration);
    QCOMPARE(readFile(strEntry), theirs);
    QCOMPARE(readFile(strIcon), QByteArray("not our picture"));
    // The rest is in place, and the record does not claim their files.
    QCOMPARE(readFile(home() + "/mime/packages/velto.xml"),
             QByteArray::fromStdString(registration.MimePackage(true)));
    const QByteArray record = readFile(home() + "/velto/registered-files");
    QVERIFY(record.contains("mime/packages/velto.xml"));
    QVERIFY(!record.contains("applications/velto.desktop"));
    QVERIFY(!record.contains("48x48/apps/velto.png"));
}

void TestRegistration::ourOwnOutdatedFilesAreRenewed()
{
    const QString strEntry = home() + "/applications/velto.desktop";
    // The first start records the hash of the entry; the second finds the entry still matching its
    // record and may therefore replace it.
    QVERIFY(registerNow(makeRegistration("/old/place/velto")));
    // The executable moved: our entry follows it.
    const CShellRegistration moved = makeRegistration("/new/place/velto");
    QVERIFY(registerNow(moved));
    QCOMPARE(readFile(strEntry), QByteArray::fromStdString(moved.DesktopEntry()));
    // Once the user has edited it, the entry is theirs.
    const QByteArray edited = readFile(strEntry) + "NoDisplay=true\n";
    // The added line changes the hash, so the record no longer vouches for the entry, and the
    // third path must not get into it.
    QVERIFY(writeFile(strEntry, edited));
    registerNow(makeRegistration("/third/place/velto"));
    QCOMPARE(readFile(strEntry), edited);
}

void TestRegistration::unwritableDataDirLeavesItOut_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("data dir below a file") << QStringLiteral("file");
    QTest::newRow("read-only data dir") << QStringLiteral("mode");
}

void TestRegistration::unwritableDataDirLeavesItOut()
{
    QFETCH(QString, how);
    QString strHome = home();
    // A plain file in place of a parent folder keeps the data folder from being created even for
    // root, unlike the read-only row.
    if (how == QLatin1String("file")) {
        QVERIFY(writeFile(m_pDir->filePath("plain"), "x"));
        strHome = m_pDir->filePath("plain/share");
    } else {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QVERIFY(QDir().mkpath(strHome));
        QFile::setPermissions(strHome, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const CShellRegistration registration = makeRegistration();
    QCOMPARE(registration.Register(strHome.toStdString(), { system().toStdString() }), FALSE);
    QFile::setPermissions(strHome,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!QFileInfo::exists(strHome + "/applications/velto.desktop"));
}

void TestRegistration::readOnlyDataDirForAnUnprivilegedUser()
{
    // Root writes into read-only folders, so the user is played by a child that is not root.
    if (::geteuid() != 0)
        QSKIP("the read-only row above covers it for an ordinary user");
    const QString strHome = home();
    QVERIFY(QDir().mkpath(strHome));
    // The child must be able to pass through these folders after giving up root; otherwise
    // Register would fail for the wrong reason.
    for (const QString &strFolder : { m_pDir->path(), system(), system() + "/mime" })
        QVERIFY(::chmod(QFile::encodeName(strFolder).constData(), 0755) == 0);
    const QByteArray homePath = QFile::encodeName(strHome);
    // The child's user owns the folder, so the write bits missing from 0555 are what stops it, not
    // a foreign owner.
    QVERIFY(::chown(homePath.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(homePath.constData(), 0555) == 0);
    const CShellRegistration registration = makeRegistration();
    const int nStatus = inChild([&] {
        // The group goes first: after setuid the process no longer has the right to change it.
        // Status 3 keeps a failed switch apart from the 0 and 1 that stand for Register's result.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 3;
        return registration.Register(strHome.toStdString(), { system().toStdString() }) ? 0 : 1;
    });
    QCOMPARE(nStatus, 1);
    QCOMPARE(ourFiles(snapshot(strHome)), QStringList());
}

void TestRegistration::writeFailingMidwayKeepsTheOldBytes()
{
    // An outdated icon of ours, bigger than the limit below, that this start must renew.
    QVERIFY(registerNow(makeRegistration()));
    const QString strIcon = QStringLiteral("icons/hicolor/256x256/apps/velto.png");
    // An icon rewritten in place would be truncated or cut at 1024 bytes; with 4096 old bytes
    // either damage shows in the comparison.
    const QByteArray old(4096, 'o');
    QVERIFY(writeFile(home() + '/' + strIcon, old));
    QByteArray record = readFile(home() + "/velto/registered-files");
    // The record keeps the SHA-256 of the icon in hex. Putting the hash of the old bytes in its
    // place makes them look like an earlier version of our icon. Without that they would count as
    // a user's change and be left alone, and no write of the icon would be tried.
    const QByteArray hash
        = QCryptographicHash::hash(readFile(":/icons/velto-256.png"), QCryptographicHash::Sha256)
              .toHex();
    QVERIFY(record.contains(hash));
    record.replace(hash, QCryptographicHash::hash(old, QCryptographicHash::Sha256).toHex());
    QVERIFY(writeFile(home() + "/velto/registered-files", record));
    // Guards the premise: a picture of 1024 bytes or less would fit under the limit, and its write
    // would not fail.
    QVERIFY(readFile(":/icons/velto-256.png").size() > 1024);

    const int nStatus = inChild([this] {
        // Writes past 1 KiB fail (EFBIG) instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and the hard limit are both lowered, which an ordinary process cannot undo, so
        // this belongs in a child that ends afterwards.
        const rlimit limit{ 1024, 1024 };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        return registerNow(makeRegistration()) ? 0 : 1;
    });
    QCOMPARE(nStatus, 1);
    QCOMPARE(readFile(home() + '/' + strIcon), old);
    // If the record already had the new hash, the old icon would no longer match it, and later
    // starts would take it for a user's file.
    QCOMPARE(readFile(home() + "/velto/registered-files"), record);
    // Hidden names are listed too, so a temporary file left by the failed write would be found.
    const QStringList left
        = QDir(home() + "/icons/hicolor/256x256/apps").entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{ QStringLiteral("velto.png") });
}

void TestRegistration::installedEntryIsNeverShadowed_data()
{
    QTest::addColumn<QString>("installed"); // "": none; "same" ("bare": no arguments): runs this
                                            // executable; "other": another one
    QTest::addColumn<QString>("user");      // the per-user entry before: "recorded", "foreign" or
                                            // "edited" (ours, changed since)
    QTest::addColumn<bool>("targetGone");   // the per-user entry's program was deleted
    QTest::addColumn<QString>("entry"); // afterwards: "ours", "before" (as it was) or "" (no entry)
    QTest::addColumn<bool>("rest");     // the MIME package, icons and record are in place

    // Without an installed entry, the recorded one is rewritten for this start whether or not its
    // program still exists, while a foreign one stays even if it points nowhere.
    QTest::newRow("none, recorded, present") << ""
                                             << "recorded" << false << "ours" << true;
    QTest::newRow("none, recorded, gone") << ""
                                          << "recorded" << true << "ours" << true;
    QTest::newRow("none, foreign, present") << ""
                                            << "foreign" << false << "before" << true;
    QTest::newRow("none, foreign, gone") << ""
                                         << "foreign" << true << "before" << true;
    // An installed entry that runs this executable makes the user's copy superfluous: our recorded
    // entry, package, icons and record all go. An entry that is not ours, or no longer ours since
    // an edit, stays.
    QTest::newRow("installed, recorded, present") << "same"
                                                  << "recorded" << false << "" << false;
    QTest::newRow("installed, recorded, gone") << "same"
                                               << "recorded" << true << "" << false;
    QTest::newRow("installed, foreign, present") << "same"
                                                 << "foreign" << false << "before" << false;
    QTest::newRow("installed, foreign, gone") << "same"
                                              << "foreign" << true << "before" << false;
    QTest::newRow("installed, edited by the user, gone") << "same"
                                                         << "edited" << true << "before" << false;
    QTest::newRow("installed with no arguments, recorded, gone")
        << "bare"
        << "recorded" << true << "" << false;
    // The same file name is not enough: /usr/lib/another/velto is a different program, so
    // registration goes on as if nothing were installed.
    QTest::newRow("another installed program, recorded, gone")
        << "other"
        << "recorded" << true << "ours" << true;
}

void TestRegistration::installedEntryIsNeverShadowed()
{
    QFETCH(QString, installed);
    QFETCH(QString, user);
    QFETCH(bool, targetGone);
    QFETCH(QString, entry);
    QFETCH(bool, rest);

    // This start's executable, found through PATH as the installed entry names it, and the
    // program that the per-user entry runs.
    const QString strOurs = m_pDir->filePath("bin/velto");
    const QString strTheirs = m_pDir->filePath("build tree/velto");
    for (const QString &strProgram : { strOurs, strTheirs }) {
        QVERIFY(writeFile(strProgram, "#!/bin/sh\n"));
        // A PATH lookup passes over files without the execute bit, so bin/velto would not be found
        // by its bare name.
        QVERIFY(QFile::setPermissions(
            strProgram, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    // Put in front, so that the bare name velto leads to strOurs even where the machine has
    // another velto on its PATH.
    qputenv("PATH", QFile::encodeName(m_pDir->filePath("bin")) + ':' + m_savedPath);
    if (!installed.isEmpty()) {
        const QByteArray exec = installed == QLatin1String("other") ? "/usr/lib/another/velto %f"
            : installed == QLatin1String("same")                    ? "velto %f"
                                                                    : "velto";
        QVERIFY(writeFile(system() + "/applications/velto.desktop",
                          "[Desktop Entry]\nType=Application\nName=Velto\nExec=" + exec + "\n"));
    }
    const QString strEntry = home() + "/applications/velto.desktop";
    if (user == QLatin1String("foreign")) {
        QVERIFY(writeFile(strEntry,
                          "[Desktop Entry]\nType=Application\nName=Mine\nExec=\""
                              + QFile::encodeName(strTheirs) + "\" %f\n"));
    } else {
        // An earlier start from the build tree. If there is an installed entry, it names a
        // different program than this one, so by the rule of the last data row this start still
        // writes the full set, which the start under test then has to renew or remove.
        QVERIFY(registerNow(makeRegistration(strTheirs.toStdString())));
        if (user == QLatin1String("edited"))
            QVERIFY(writeFile(strEntry, readFile(strEntry) + "NoDisplay=true\n"));
    }
    const QByteArray before = readFile(strEntry);
    if (targetGone)
        QVERIFY(QFile::remove(strTheirs));

    const CShellRegistration registration = makeRegistration(strOurs.toStdString());
    QVERIFY(registerNow(registration));

    QStringList left = ourFiles(snapshot(home()));
    if (entry.isEmpty())
        QVERIFY(!QFileInfo::exists(strEntry));
    else
        QCOMPARE(readFile(strEntry),
                 entry == QLatin1String("ours")
                     ? QByteArray::fromStdString(registration.DesktopEntry())
                     : before);
    // The entry has been checked already and may be foreign, so it is taken out before the rest is
    // counted: 17 files of ours with it, 16 without.
    left.removeAll(QStringLiteral("applications/velto.desktop"));
    if (rest) {
        QCOMPARE(left.size(), 16); // 12 pictures, 2 drawings, the MIME package, the record
        QVERIFY(left.contains("mime/packages/velto.xml"));
        QVERIFY(left.contains("velto/registered-files"));
        // A foreign entry at our path must not be claimed by the record, or a later start could
        // take it for its own.
        QCOMPARE(
            readFile(home() + "/velto/registered-files").contains("applications/velto.desktop"),
            entry == QLatin1String("ours"));
    } else {
        QCOMPARE(left, QStringList());
    }
    // A second start finds nothing more to do.
    const Snapshot settled = snapshot(home());
    QVERIFY(registerNow(registration));
    QCOMPARE(snapshot(home()).content, settled.content);
}

void TestRegistration::deadEntryGoesEvenWhenNoneCanBeWritten()
{
    // This start's path cannot be put in an entry; the dead one of an earlier start goes anyway.
    const QString strTheirs = m_pDir->filePath("build tree/velto");
    QVERIFY(writeFile(strTheirs, "#!/bin/sh\n"));
    QVERIFY(registerNow(makeRegistration(strTheirs.toStdString())));
    QVERIFY(QFile::remove(strTheirs));
    // FALSE stands for the entry that could not be written; the removal of the dead one must not
    // depend on that.
    QCOMPARE(registerNow(makeRegistration("/odd\npath/velto")), FALSE);
    QVERIFY(!QFileInfo::exists(home() + "/applications/velto.desktop"));
    QVERIFY(!readFile(home() + "/velto/registered-files").contains("applications/velto.desktop"));
}

void TestRegistration::execLineQuotesThePath_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain path") << QByteArray("/usr/bin/velto") << QByteArray("/usr/bin/velto %f");
    QTest::newRow("space") << QByteArray("/opt/my apps/velto")
                           << QByteArray("\"/opt/my apps/velto\" %f");
    QTest::newRow("shell characters")
        << QByteArray("/a;b&c|d/velto") << QByteArray("\"/a;b&c|d/velto\" %f");
    // Inside the quotes " ` $ \ are escaped with \, and the key's string escape doubles each \.
    QTest::newRow("quote, dollar, backtick")
        << QByteArray("/x\"$`/velto") << QByteArray("\"/x\\\\\"\\\\$\\\\`/velto\" %f");
    // One backslash in the path becomes two inside the quotes and four in the file; the C++
    // literal doubles them once more to eight.
    QTest::newRow("backslash") << QByteArray("/x\\y/velto")
                               << QByteArray("\"/x\\\\\\\\y/velto\" %f");
    // A single % would start a field code like %f, so it is doubled. It needs no quotes:
    // /100%/velto becomes /100%%/velto.
    QTest::newRow("percent") << QByteArray("/100%/velto") << QByteArray("/100%%/velto %f");
    // A newline would end the key's line, so such a path is refused; the empty result means that
    // no entry can be made, as for an empty path.
    QTest::newRow("newline") << QByteArray("/a\nb/velto") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestRegistration::execLineQuotesThePath()
{
    QFETCH(QByteArray, executable);
    QFETCH(QByteArray, expected);
    QCOMPARE(
        QByteArray::fromStdString(CShellRegistration::ExecLine(executable.toStdString(), "%f")),
        expected);
}

void TestRegistration::installedFilesMatchTheRegistration()
{
    // The installed entry runs velto from the PATH; otherwise both registrations are one.
    const CShellRegistration registration = makeRegistration("velto");
    // The files under res/desktop are compared byte for byte, so a change to the generated text
    // has to be made there too.
    QCOMPARE(readFile(VELTO_SOURCE_DIR "/res/desktop/velto.desktop"),
             QByteArray::fromStdString(registration.DesktopEntry()));
    QCOMPARE(readFile(VELTO_SOURCE_DIR "/res/desktop/velto.xml"),
             QByteArray::fromStdString(registration.MimePackage(true)));
}

void TestRegistration::dataHomeFromTheEnvironment_data()
{
    QTest::addColumn<QString>("dataHome"); // XDG_DATA_HOME; "-" unsets it
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected"); // empty: nowhere to register

    QTest::newRow("data home set") << "/srv/data"
                                   << "/home/u"
                                   << "/srv/data";
    QTest::newRow("data home unset") << "-"
                                     << "/home/u"
                                     << "/home/u/.local/share";
    // XDG_DATA_HOME counts only if it is absolute, so this falls back to HOME as if it were unset.
    QTest::newRow("relative data home") << "srv/data"
                                        << "/home/u"
                                        << "/home/u/.local/share";
    QTest::newRow("relative home too") << "srv/data"
                                       << "home/u"
                                       << "";
}

// The start takes the folder from its environment; a relative one would land wherever the
// editor was started from, so it is passed over, and without any the start registers nothing.
void TestRegistration::dataHomeFromTheEnvironment()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    if (dataHome == QLatin1String("-"))
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    qputenv("HOME", home.toUtf8());
    // Read while the changed variables are in force. They are set back before the first QCOMPARE,
    // which returns from the function when it fails.
    const std::string strDataHome = CShellRegistration::UserDataHome();
    qputenv("XDG_DATA_HOME", savedDataHome);
    qputenv("HOME", savedHome);
    QCOMPARE(QString::fromStdString(strDataHome), expected);
    if (expected.isEmpty()) {
        const QString strSaved = QDir::currentPath();
        // An empty data home used as it is would put files into the current folder, so that is
        // moved to the temporary tree, where they would be seen. Only system, made by init(), may
        // be there.
        QDir::setCurrent(m_pDir->path());
        const BOOL bRegistered = makeRegistration().Register(strDataHome, {});
        QDir::setCurrent(strSaved);
        QVERIFY(!bRegistered);
        QCOMPARE(QDir(m_pDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{ QStringLiteral("system") }));
    }
}

QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
