#include "platform/shell/ShellRegistration.h"

#include "platform/core/Resource.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The fields of the document string that the registration reads, by their place in it.
constexpr int kDocFieldTypeName = 2;
constexpr int kDocFieldExtension = 4;
constexpr int kDocFieldTypeId = 5;
constexpr int kDocFieldTypeLabel = 6;

std::string docField(const std::string &strDocString, int nField)
{
    return QByteArray::fromStdString(strDocString).split('\n').value(nField).toStdString();
}

QByteArray hashOf(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// The record of the files we wrote: "<sha256>  <path under the data directory>" lines.
using Record = QMap<QString, QByteArray>;

Record readRecord(const QString &strPath)
{
    Record record;
    QFile file(strPath);
    const QList<QByteArray> lines
        = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    for (const QByteArray &line : lines) {
        if (line.indexOf("  ") == 64) // after the hex digits of the SHA-256
            record.insert(QString::fromUtf8(line.mid(66)), line.left(64));
    }
    return record;
}

// The bytes of a regular file (not a link; a resource is one) at strPath; empty when there is
// none to read.
QByteArray regularFileContent(const QString &strPath)
{
    const QFileInfo info(strPath);
    QFile file(strPath);
    if (!info.isFile() || info.isSymLink() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeAtomically(const QString &strPath, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(strPath).absolutePath()))
        return false;
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is no error to QSaveFile: commit() would keep the cut file.
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

enum class Outcome { Unchanged, Written, Foreign, Failed };

// Puts content at strRelative unless the file there is someone else's.
Outcome placeFile(const QString &strDataHome, const QString &strRelative, const QByteArray &content,
                  Record &record)
{
    const QString strPath = strDataHome + QLatin1Char('/') + strRelative;
    const QFileInfo info(strPath);
    if (info.exists() || info.isSymLink()) {
        const QByteArray existing = regularFileContent(strPath);
        if (existing == content)
            return Outcome::Unchanged;
        // Only a file that we wrote and nobody changed since may be replaced.
        if (existing.isEmpty() || record.value(strRelative) != hashOf(existing))
            return Outcome::Foreign;
    }
    if (!writeAtomically(strPath, content))
        return Outcome::Failed;
    record.insert(strRelative, hashOf(content));
    return Outcome::Written;
}

// Runs an installed database tool on one of our folders; never fails the start.
void runTool(const QString &strTool, const QString &strFolder)
{
    const QString strProgram = QStandardPaths::findExecutable(strTool);
    if (strProgram.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(strProgram, { strFolder });
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

bool globOwnedInGlobs2(const QString &strDataDir, const QString &strGlob, const QString &strOurType)
{
    QFile file(strDataDir + QStringLiteral("/mime/globs2"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString strLine = QString::fromUtf8(file.readLine()).trimmed();
        // weight:type:glob[:flags]
        const QStringList fields = strLine.split(QLatin1Char(':'));
        if (strLine.startsWith(QLatin1Char('#')) || fields.size() < 3)
            continue;
        const bool bCaseSensitive = fields.size() > 3
            && fields.at(3).split(QLatin1Char(',')).contains(QStringLiteral("cs"));
        const Qt::CaseSensitivity cs = bCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (fields.at(2).compare(strGlob, cs) == 0 && fields.at(1) != strOurType)
            return true;
    }
    return false;
}

bool globOwnedInPackage(const QString &strPath, const QString &strGlob, const QString &strOurType)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    QString strType;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("mime-type")) {
            strType = reader.attributes().value(QStringLiteral("type")).toString();
        } else if (reader.name() == QLatin1String("glob") && strType != strOurType
                   && reader.attributes()
                           .value(QStringLiteral("pattern"))
                           .compare(strGlob, Qt::CaseInsensitive)
                       == 0) {
            return true;
        }
    }
    return false;
}

// The value of the main group's Exec key, as the entry writes it; empty when it has none.
QByteArray mainExecValue(const QByteArray &entry)
{
    bool bMainGroup = false;
    for (const QByteArray &rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            bMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (bMainGroup && line.startsWith("Exec") && line.mid(4).trimmed().startsWith('='))
            return line.mid(line.indexOf('=') + 1).trimmed();
    }
    return QByteArray();
}

// What a backslash and c stand for in a desktop entry's string.
char unescapedEntryChar(char c)
{
    switch (c) {
    case 's':
        return ' ';
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    default:
        return c;
    }
}

// A desktop entry's string escapes (\s, \n, \t, \r and a backslash before anything else) undone.
QByteArray unescapedEntryString(const QByteArray &value)
{
    QByteArray unescaped;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '\\' && i + 1 < value.size())
            unescaped += unescapedEntryChar(value.at(++i));
        else
            unescaped += c;
    }
    return unescaped;
}

// The first argument of an Exec command line, its quoting undone.
QByteArray firstExecArgument(const QByteArray &command)
{
    if (!command.startsWith('"'))
        return command.split(' ').constFirst();
    QByteArray argument;
    for (int i = 1; i < command.size() && command.at(i) != '"'; ++i) {
        if (command.at(i) == '\\' && i + 1 < command.size())
            ++i;
        argument += command.at(i);
    }
    return argument;
}

// The program that a desktop entry's main Exec key runs, as the entry writes it (the key's
// string escapes and the quoting of its first argument undone); empty when it has none.
QString execProgram(const QByteArray &entry)
{
    QByteArray program = firstExecArgument(unescapedEntryString(mainExecValue(entry)));
    program.replace("%%", "%");
    return QFile::decodeName(program);
}

// The file a program name runs: itself when it has a slash, else the PATH's; empty if none.
QString resolvedProgram(const QString &strProgram)
{
    const QString strPath = strProgram.contains(QLatin1Char('/'))
        ? strProgram
        : QStandardPaths::findExecutable(strProgram);
    return strPath.isEmpty() ? QString() : QFileInfo(strPath).canonicalFilePath();
}

bool writeRecord(const QString &strRecordPath, const Record &record)
{
    if (!record.isEmpty()) {
        QByteArray text;
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            text += it.value() + "  " + it.key().toUtf8() + '\n';
        return writeAtomically(strRecordPath, text);
    }
    // Nothing of ours is left: neither is the record.
    QFile::remove(strRecordPath);
    QDir().rmdir(QFileInfo(strRecordPath).absolutePath());
    return !QFileInfo::exists(strRecordPath);
}

// Takes away the recorded files that select() picks and that are still as we wrote them; a
// file the user changed since is theirs and stays, and the record no longer claims it.
// Returns the folders (under strHome) where something went.
QStringList removeRecorded(const QString &strHome, Record &record,
                           const std::function<bool(const QString &, const QByteArray &)> &select)
{
    QStringList folders;
    for (auto it = record.begin(); it != record.end();) {
        const QString strPath = strHome + QLatin1Char('/') + it.key();
        const QByteArray content = regularFileContent(strPath);
        const bool bOurs = !content.isEmpty() && hashOf(content) == it.value();
        if (!select(it.key(), content) || (bOurs && !QFile::remove(strPath))) {
            ++it; // not picked, or could not be removed: still ours
            continue;
        }
        if (bOurs)
            folders << it.key().section(QLatin1Char('/'), 0, -2);
        it = record.erase(it);
    }
    return folders;
}

// Whether <dir>/applications/<app>.desktop of one of strDataDirs runs strExecutable (its Exec
// program, found through PATH when it has no slash, is the same file).
bool installedEntryRuns(const std::string &strApp, const std::string &strExecutable,
                        const std::vector<std::string> &strDataDirs)
{
    const QString strOurs = QFileInfo(QString::fromStdString(strExecutable)).canonicalFilePath();
    if (strOurs.isEmpty())
        return false;
    for (const std::string &strDir : strDataDirs) {
        QFile entry(QString::fromStdString(strDir + "/applications/" + strApp + ".desktop"));
        if (entry.open(QIODevice::ReadOnly)
            && resolvedProgram(execProgram(entry.readAll())) == strOurs)
            return true;
    }
    return false;
}

// A recorded desktop entry whose program (other than strExecutable) exists no longer.
bool entryRunsProgramGone(const QString &strRelative, const QByteArray &content,
                          const QString &strExecutable)
{
    if (!strRelative.startsWith(QLatin1String("applications/")) || content.isEmpty())
        return false;
    const QString strProgram = execProgram(content);
    return !strProgram.isEmpty() && strProgram != strExecutable
        && resolvedProgram(strProgram).isEmpty();
}

// One file of the registration: its path under the data directory and its bytes, empty
// where a resource of it is missing (nothing is written then).
struct PlannedFile
{
    QString strRelative;
    QByteArray content;
};

// The registration's files, in the order they are written: the icons, the MIME package, the
// desktop entry.
std::vector<PlannedFile> plannedFiles(const QString &strApp, const QString &strTypeIcon,
                                      bool bCompat, const std::string &strMimePackage,
                                      const std::string &strDesktop)
{
    std::vector<PlannedFile> files;
    const QString strResource = QStringLiteral(":/icons/") + strApp;
    // strSource: what follows the name of the resource, "-<N>.png" or ".svg".
    const auto addIcons = [&files, &strResource, &strApp, &strTypeIcon,
                           bCompat](const QString &strFolder, const QString &strSource) {
        const QString strExtension = strSource.right(4);
        files.push_back({ strFolder + QStringLiteral("/apps/") + strApp + strExtension,
                          regularFileContent(strResource + strSource) });
        if (bCompat)
            files.push_back(
                { strFolder + QStringLiteral("/mimetypes/") + strTypeIcon + strExtension,
                  regularFileContent(strResource + QStringLiteral("-document") + strSource) });
    };
    for (int nSize : g_iconSizes)
        addIcons(QStringLiteral("icons/hicolor/%1x%1").arg(nSize),
                 QStringLiteral("-%1.png").arg(nSize));
    addIcons(QStringLiteral("icons/hicolor/scalable"), QStringLiteral(".svg"));
    files.push_back({ QStringLiteral("mime/packages/") + strApp + QStringLiteral(".xml"),
                      QByteArray::fromStdString(strMimePackage) });
    files.push_back({ QStringLiteral("applications/") + strApp + QStringLiteral(".desktop"),
                      QByteArray::fromStdString(strDesktop) });
    return files;
}

// Writes the files that have content; adds the folders where one was written to changed.
// False when one could not be written.
bool placeFiles(const QString &strHome, const std::vector<PlannedFile> &files, Record &record,
                QStringList &changed)
{
    bool bComplete = true;
    for (const PlannedFile &file : files) {
        if (file.content.isEmpty())
            continue;
        const Outcome outcome = placeFile(strHome, file.strRelative, file.content, record);
        if (outcome == Outcome::Written)
            changed << file.strRelative.section(QLatin1Char('/'), 0, -2);
        bComplete = bComplete && outcome != Outcome::Failed;
    }
    return bComplete;
}

// The databases of the folders where something was written or taken away.
void updateDatabases(const QString &strHome, const QStringList &changed)
{
    if (changed.contains(QStringLiteral("mime/packages")))
        runTool(QStringLiteral("update-mime-database"), strHome + QStringLiteral("/mime"));
    if (changed.contains(QStringLiteral("applications")))
        runTool(QStringLiteral("update-desktop-database"),
                strHome + QStringLiteral("/applications"));
}

// The lines, each ended by a newline.
std::string joinedLines(const std::vector<std::string> &lines)
{
    std::string strText;
    for (const std::string &strLine : lines)
        strText += strLine + '\n';
    return strText;
}

} // namespace

CShellRegistration::CShellRegistration(const std::string &strAppName,
                                       const std::string &strDocString,
                                       const std::string &strExecutable, BOOL bCompat)
    : m_strAppName(strAppName),
      m_strTypeName(docField(strDocString, kDocFieldTypeName)),
      m_strTypeId(docField(strDocString, kDocFieldTypeId)),
      m_strTypeLabel(docField(strDocString, kDocFieldTypeLabel)),
      m_strExtension(docField(strDocString, kDocFieldExtension)),
      m_strExecutable(strExecutable),
      m_bCompat(bCompat)
{
}

std::string CShellRegistration::MimeType() const
{
    // A MIME type has one slash and no capitals that matter; the identifier's dots become dashes.
    std::string strSubtype = "x-";
    for (const char c : QByteArray::fromStdString(m_strTypeId).toLower()) {
        const bool bKeep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+';
        strSubtype += bKeep ? c : '-';
    }
    return "application/" + strSubtype;
}

std::string CShellRegistration::ExecLine(const std::string &strExecutable,
                                         const std::string &strArguments)
{
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    // No form of a desktop entry carries a control character.
    const auto isControl = [](unsigned char c) {
        return c < 0x20 || c == 0x7f;
    };
    if (strExecutable.empty() || std::any_of(strExecutable.begin(), strExecutable.end(), isControl))
        return std::string();
    const bool bQuote = strExecutable.find_first_of(kReserved) != std::string::npos;
    // Quoting first (", `, $ and \ escaped inside the quotes), then the string escape of the
    // key's value, which doubles every backslash again; a literal % is always %%.
    const std::string strQuote = bQuote ? "\"" : "";
    std::string strLine = strQuote;
    for (char c : strExecutable) {
        if (bQuote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            strLine += "\\\\";
        strLine += c == '\\' ? "\\\\" : c == '%' ? "%%" : std::string(1, c);
    }
    return strLine + strQuote + ' ' + strArguments;
}

std::string CShellRegistration::DesktopEntry() const
{
    const std::string strOpen = ExecLine(m_strExecutable, "%f");
    if (strOpen.empty())
        return std::string();
    std::vector<std::string> lines = {
        "[Desktop Entry]",
        "Type=Application",
        "Version=1.4",
        "Name=" + m_strTypeName,
        "Icon=" + m_strAppName,
        "Exec=" + strOpen,
        "Terminal=false",
        "Categories=Graphics;3DGraphics;",
        "MimeType=" + MimeType() + ";",
    };
    if (m_bCompat)
        lines.insert(lines.end(),
                     { "Actions=Print;", "", "[Desktop Action Print]", "Name=Print",
                       "Exec=" + ExecLine(m_strExecutable, "--print %f") });
    return joinedLines(lines);
}

std::string CShellRegistration::MimePackage(bool bWithGlob) const
{
    std::vector<std::string> lines = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<!-- Document type " + m_strTypeId + ", registered by " + m_strAppName + " -->",
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">",
        "  <mime-type type=\"" + MimeType() + "\">",
        "    <comment>" + m_strTypeLabel + "</comment>",
    };
    if (bWithGlob && !m_strExtension.empty())
        lines.push_back("    <glob pattern=\"*" + m_strExtension + "\"/>");
    lines.insert(lines.end(), { "  </mime-type>", "</mime-info>" });
    return joinedLines(lines);
}

bool CShellRegistration::GlobOwnedByOther(const std::vector<std::string> &strDataDirs) const
{
    const QString strGlob = QStringLiteral("*") + QString::fromStdString(m_strExtension);
    const QString strOurType = QString::fromStdString(MimeType());
    for (const std::string &strDir : strDataDirs) {
        if (globOwnedInGlobs2(QString::fromStdString(strDir), strGlob, strOurType))
            return true;
    }
    // The user's packages may not be compiled into globs2 yet; the system's always are.
    if (!strDataDirs.empty()) {
        const QDir packages(QString::fromStdString(strDataDirs.front())
                            + QStringLiteral("/mime/packages"));
        for (const QString &strName :
             packages.entryList({ QStringLiteral("*.xml") }, QDir::Files)) {
            if (strName != QString::fromStdString(m_strAppName + ".xml")
                && globOwnedInPackage(packages.filePath(strName), strGlob, strOurType))
                return true;
        }
    }
    return false;
}

BOOL CShellRegistration::Register(const std::string &strDataHome,
                                  const std::vector<std::string> &strDataDirs) const
{
    if (strDataHome.empty() || strDataHome.front() != '/')
        return FALSE;
    const QString strHome = QString::fromStdString(strDataHome);

    std::vector<std::string> searchDirs{ strDataHome };
    searchDirs.insert(searchDirs.end(), strDataDirs.begin(), strDataDirs.end());
    const bool bWithGlob = !GlobOwnedByOther(searchDirs);

    const QString strApp = QString::fromStdString(m_strAppName);
    const QString strRecordPath
        = strHome + QLatin1Char('/') + strApp + QStringLiteral("/registered-files");
    Record record = readRecord(strRecordPath);
    const Record recordBefore = record;

    // An entry of ours that runs a program gone since (a deleted build tree) runs nothing and
    // hides an installed entry of the same name.
    const QString strExecutable = QString::fromStdString(m_strExecutable);
    QStringList changed = removeRecorded(
        strHome, record, [&strExecutable](const QString &strRelative, const QByteArray &content) {
            return entryRunsProgramGone(strRelative, content, strExecutable);
        });
    // The installed registration already runs this executable: a user's copy of it could
    // only outlive it and shadow it.
    const bool bInstalled = installedEntryRuns(m_strAppName, m_strExecutable, strDataDirs);
    const std::string strDesktop = bInstalled ? std::string() : DesktopEntry();
    bool bComplete = bInstalled || !strDesktop.empty();
    if (bInstalled) {
        const auto everything = []([[maybe_unused]] const QString &strRelative,
                                   [[maybe_unused]] const QByteArray &content) {
            return true;
        };
        changed += removeRecorded(strHome, record, everything);
    } else if (!strDesktop.empty()) {
        const QString strTypeIcon
            = QString::fromStdString(MimeType()).replace(QLatin1Char('/'), QLatin1Char('-'));
        bComplete = placeFiles(
            strHome,
            plannedFiles(strApp, strTypeIcon, m_bCompat, MimePackage(bWithGlob), strDesktop),
            record, changed);
    }

    if (record != recordBefore && !writeRecord(strRecordPath, record))
        bComplete = false;
    updateDatabases(strHome, changed);
    return bComplete ? TRUE : FALSE;
}

std::string CShellRegistration::UserDataHome()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    if (dataHome.startsWith('/'))
        return dataHome.toStdString();
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home.toStdString() + "/.local/share";
    return std::string();
}

std::vector<std::string> CShellRegistration::SystemDataDirs()
{
    QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = "/usr/local/share:/usr/share";
    std::vector<std::string> result;
    for (const QByteArray &dir : dirs.split(':')) {
        if (dir.startsWith('/'))
            result.push_back(dir.toStdString());
    }
    return result;
}
