#include "platform/ShellRegistration.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char g_docString[] = "velto\n\nVelto\nVelto Files (*.mat)\n.mat\nVelto.Document\nVelto Document";

CShellRegistration makeRegistration(const std::string &strExecutable = "/opt/velto/bin/velto")
{
    return CShellRegistration("velto", g_docString, strExecutable, TRUE);
}

// Every file under strRoot with its bytes and time stamp, by relative path.
struct Snapshot
{
    QMap<QString, QByteArray> content;
    QMap<QString, QDateTime> modified;
    QMap<QString, qulonglong> inode; // an atomic rewrite makes a new one, within the clock's tick too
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
        struct stat info {};
        result.inode.insert(strRelative, ::stat(QFile::encodeName(strPath).constData(), &info) == 0 ? info.st_ino : 0);
    }
    return result;
}

QByteArray readFile(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        if (strPath == QLatin1String("applications/mimeinfo.cache"))
            continue; // update-desktop-database's
        if (strPath.startsWith(QLatin1String("applications/")) || strPath.startsWith(QLatin1String("icons/"))
            || strPath.startsWith(QLatin1String("mime/packages/")) || strPath.startsWith(QLatin1String("velto/")))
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
    void execLineQuotesThePath_data();
    void execLineQuotesThePath();
    void installedFilesMatchTheRegistration();

private:
    QString home() const { return m_pDir->filePath(QStringLiteral("share")); }
    QString system() const { return m_pDir->filePath(QStringLiteral("system")); }
    BOOL registerNow(const CShellRegistration &registration) const
    {
        return registration.Register(home().toStdString(), { system().toStdString() });
    }

    QTemporaryDir *m_pDir = nullptr;
};

void TestRegistration::init()
{
    m_pDir = new QTemporaryDir;
    QDir().mkpath(system() + QStringLiteral("/mime"));
}

void TestRegistration::cleanup()
{
    delete m_pDir;
}

void TestRegistration::filesAppearOnceAndStayUnchanged()
{
    const CShellRegistration registration = makeRegistration();
    QVERIFY(registerNow(registration));
    const Snapshot first = snapshot(home());

    QStringList expected { "applications/velto.desktop", "mime/packages/velto.xml",
                           "icons/hicolor/scalable/apps/velto.svg",
                           "icons/hicolor/scalable/mimetypes/application-x-velto-document.svg",
                           "velto/registered-files" };
    for (int nSize : { 16, 32, 48, 64, 128, 256 }) {
        expected << QStringLiteral("icons/hicolor/%1x%1/apps/velto.png").arg(nSize)
                 << QStringLiteral("icons/hicolor/%1x%1/mimetypes/application-x-velto-document.png").arg(nSize);
    }
    expected.sort();
    QCOMPARE(ourFiles(first), expected);
    QCOMPARE(first.content.value("icons/hicolor/48x48/apps/velto.png"), readFile(":/icons/velto-48.png"));
    QCOMPARE(first.content.value("applications/velto.desktop"), QByteArray::fromStdString(registration.DesktopEntry()));
    QVERIFY(first.content.value("mime/packages/velto.xml").contains("<glob pattern=\"*.mat\"/>"));
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        // The database of our folder knows the type and its glob.
        QVERIFY(readFile(home() + "/mime/globs2").contains(":application/x-velto-document:*.mat"));
    }

    // A later start changes no byte, no time stamp and no file.
    QVERIFY(registerNow(makeRegistration()));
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
    for (const char *pszExecutable : { "velto", "/opt/velto/bin/velto", "/home/a b/it's \"$x\" 100%\\/velto" }) {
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
    QTest::addColumn<QString>("file");    // relative to the temporary folder
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("withGlob");

    QTest::newRow("no owner") << QString() << QByteArray() << true;
    QTest::newRow("system globs2") << "system/mime/globs2"
                                   << QByteArray("# comment\n50:application/x-matlab-data:*.mat\n") << false;
    QTest::newRow("user globs2") << "share/mime/globs2" << QByteArray("50:application/x-matlab-data:*.mat\n") << false;
    QTest::newRow("glob in other case") << "system/mime/globs2" << QByteArray("50:application/x-other:*.MAT\n") << false;
    QTest::newRow("case-sensitive other case")
        << "system/mime/globs2" << QByteArray("50:application/x-other:*.MAT:cs\n") << true;
    QTest::newRow("only our own type") << "share/mime/globs2" << QByteArray("50:application/x-velto-document:*.mat\n")
                                       << true;
    QTest::newRow("other pattern") << "system/mime/globs2" << QByteArray("50:text/x-matlab:*.m\n") << true;
    QTest::newRow("user package not compiled yet")
        << "share/mime/packages/other.xml"
        << QByteArray("<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
                      "<mime-type type=\"application/x-mat\"><glob pattern=\"*.mat\"/></mime-type></mime-info>\n")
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
    QCOMPARE(registration.GlobOwnedByOther({ home().toStdString(), system().toStdString() }), !withGlob);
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
    const QByteArray theirs("[Desktop Entry]\nType=Application\nName=Someone else's velto\nExec=other\n");
    const QString strEntry = home() + "/applications/velto.desktop";
    const QString strIcon = home() + "/icons/hicolor/48x48/apps/velto.png";
    QVERIFY(writeFile(strEntry, theirs));
    QVERIFY(writeFile(strIcon, "not our picture"));
    const CShellRegistration registration = makeRegistration();
    registerNow(registration);
    QCOMPARE(readFile(strEntry), theirs);
    QCOMPARE(readFile(strIcon), QByteArray("not our picture"));
    // The rest is in place, and the record does not claim their files.
    QCOMPARE(readFile(home() + "/mime/packages/velto.xml"), QByteArray::fromStdString(registration.MimePackage(true)));
    const QByteArray record = readFile(home() + "/velto/registered-files");
    QVERIFY(record.contains("mime/packages/velto.xml"));
    QVERIFY(!record.contains("applications/velto.desktop"));
    QVERIFY(!record.contains("48x48/apps/velto.png"));
}

void TestRegistration::ourOwnOutdatedFilesAreRenewed()
{
    const QString strEntry = home() + "/applications/velto.desktop";
    QVERIFY(registerNow(makeRegistration("/old/place/velto")));
    // The executable moved: our entry follows it.
    const CShellRegistration moved = makeRegistration("/new/place/velto");
    QVERIFY(registerNow(moved));
    QCOMPARE(readFile(strEntry), QByteArray::fromStdString(moved.DesktopEntry()));
    // Once the user has edited it, the entry is theirs.
    const QByteArray edited = readFile(strEntry) + "NoDisplay=true\n";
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
    QFile::setPermissions(strHome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!QFileInfo::exists(strHome + "/applications/velto.desktop"));
}

void TestRegistration::execLineQuotesThePath_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain path") << QByteArray("/usr/bin/velto") << QByteArray("/usr/bin/velto %f");
    QTest::newRow("space") << QByteArray("/opt/my apps/velto") << QByteArray("\"/opt/my apps/velto\" %f");
    QTest::newRow("shell characters") << QByteArray("/a;b&c|d/velto") << QByteArray("\"/a;b&c|d/velto\" %f");
    // Inside the quotes " ` $ \ are escaped with \, and the key's string escape doubles each \.
    QTest::newRow("quote, dollar, backtick") << QByteArray("/x\"$`/velto") << QByteArray("\"/x\\\\\"\\\\$\\\\`/velto\" %f");
    QTest::newRow("backslash") << QByteArray("/x\\y/velto") << QByteArray("\"/x\\\\\\\\y/velto\" %f");
    QTest::newRow("percent") << QByteArray("/100%/velto") << QByteArray("/100%%/velto %f");
    QTest::newRow("newline") << QByteArray("/a\nb/velto") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestRegistration::execLineQuotesThePath()
{
    QFETCH(QByteArray, executable);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(CShellRegistration::ExecLine(executable.toStdString(), "%f")), expected);
}

void TestRegistration::installedFilesMatchTheRegistration()
{
    // The installed entry runs velto from the PATH; otherwise both registrations are one.
    const CShellRegistration registration = makeRegistration("velto");
    QCOMPARE(readFile(VELTO_SOURCE_DIR "/res/desktop/velto.desktop"), QByteArray::fromStdString(registration.DesktopEntry()));
    QCOMPARE(readFile(VELTO_SOURCE_DIR "/res/desktop/velto.xml"), QByteArray::fromStdString(registration.MimePackage(true)));
}

QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
