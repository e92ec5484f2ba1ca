/*
 * Turns a path or standard input into a list of materials. ReadMaterialSource empties the result,
 * then takes one of three routes: standard input, an OBJ told by its extension, or a material text
 * handed to ReadMaterialFile. Both OBJ routes feed their bytes to a CObjLibraryScan, which keeps
 * just the mtllib lines, and readLibraries then opens the files those lines name. On success files
 * holds one entry per material at the same index, so the two vectors must grow together. A library
 * that fails becomes a note, or the error when no material came out.
 */
#include "codegen/MaterialSource.h"

#include "codegen/ReadRules.h"
#include "materials/AsciiCase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

#include <sys/stat.h>

namespace {

// An mtllib line longer than this names no file a system can open.
constexpr std::size_t kLongestNames = 4096;
constexpr std::size_t kChunk = 64 * 1024;

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The statements that open an OBJ and never a material text.
bool isObjKeyword(std::string_view word)
{
    static const char *const kKeywords[]
        = { "v", "vt", "vn", "vp", "f", "l", "p", "o", "g", "s", "mtllib", "usemtl" };
    for (const char *pszKeyword : kKeywords) {
        if (word == pszKeyword)
            return true;
    }
    return false;
}

std::string trimmed(const std::string &strText)
{
    const std::size_t nFirst = strText.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return std::string();
    return strText.substr(nFirst, strText.find_last_not_of(" \t") - nFirst + 1);
}

bool isFile(const std::string &strPath)
{
    struct stat info = {};
    return stat(strPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The files of one mtllib line: blank-separated names, as the format has it; a whole line
// that names a file is that one file, a name with blanks as some exporters write it.
std::vector<std::string> libraryNames(const std::string &strNames, const std::string &strFolder)
{
    // This test must come before the split, which would break "my car.mtl" into two names. A name
    // without blanks needs no test: the split returns it unchanged.
    if (strNames.find_first_of(" \t") != std::string::npos && isFile(strFolder + strNames))
        return { strNames };
    std::vector<std::string> names;
    std::size_t nAt = 0;
    // With "a.mtl b.mtl" the first name ends at 5; the second starts at 6 and has no blank after
    // it, so nEnd is npos. The next search, from npos, finds nothing and ends the loop.
    while ((nAt = strNames.find_first_not_of(" \t", nAt)) != std::string::npos) {
        const std::size_t nEnd = strNames.find_first_of(" \t", nAt);
        names.push_back(strNames.substr(nAt, nEnd == std::string::npos ? nEnd : nEnd - nAt));
        nAt = nEnd;
    }
    return names;
}

// The reason in one of ReadMaterialFile's lines, without the file it starts with.
std::string reasonOf(const std::string &strError, const std::string &strPath)
{
    // From "a.mtl:3: bad" with the path "a.mtl" this leaves "3: bad"; a line with another start is
    // returned whole.
    const std::string strPrefix = strPath + ":";
    if (strError.compare(0, strPrefix.size(), strPrefix) != 0)
        return strError;
    const std::size_t nStart = strError.find_first_not_of(' ', strPrefix.size());
    return nStart == std::string::npos ? strError : strError.substr(nStart);
}

// One library an mtllib line names, its materials added to source, or one note.
void readLibrary(const std::string &strWhere, const std::string &strName,
                 const std::string &strPath, MaterialSource &source)
{
    // A FIFO or a device the OBJ names would wait or read for ever: only files.
    struct stat info = {};
    if (stat(strPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        source.notes.push_back(strWhere + "library " + QuotedText(strName)
                               + " left out: not a regular file");
        return;
    }
    // Read into a library of its own, so that a failed read adds nothing to source.
    MaterialLibrary materials;
    std::string strReason;
    if (!ReadMaterialFile(strPath.c_str(), materials, strReason)) {
        source.notes.push_back(strWhere + "library " + QuotedText(strName)
                               + " left out: " + reasonOf(strReason, strPath));
        return;
    }
    for (ReadMaterial &material : materials.materials) {
        source.library.materials.push_back(std::move(material));
        source.files.push_back(strPath);
    }
}

// The libraries the scan found, read in order into source.
bool readLibraries(const CObjLibraryScan &scan, const std::string &strObj,
                   const std::string &strFolder, MaterialSource &source, std::string &strError)
{
    std::set<std::string> read;
    for (const CObjLibraryScan::Library &library : scan.GetLibraries()) {
        const std::string strWhere = strObj + ":" + std::to_string(library.nLine) + ": ";
        if (library.strNames.size() > kLongestNames) {
            source.notes.push_back(strWhere + "an mtllib line too long to name a file; left out");
            continue;
        }
        for (const std::string &strName : libraryNames(library.strNames, strFolder)) {
            // strName[0] exists: endLine drops empty lines and the split yields no empty name. A
            // path from the root stands as written; any other is joined to the OBJ's folder.
            const std::string strPath = strName[0] == '/' ? strName : strFolder + strName;
            // The path is entered before it is read, so a failing library named twice gives one
            // note. Paths are compared as text.
            if (!read.insert(strPath).second)
                continue;
            readLibrary(strWhere, strName, strPath, source);
        }
    }
    if (!source.library.materials.empty())
        return true;
    if (source.notes.empty()) {
        strError = strObj + ": no material: the OBJ names no library (mtllib)";
    } else {
        // The first note becomes the error and the rest are only counted: three notes end in "(and
        // 2 more libraries)".
        strError = source.notes.front();
        if (source.notes.size() > 1)
            strError += " (and " + std::to_string(source.notes.size() - 1) + " more libraries)";
        source.notes.clear();
    }
    return false;
}

std::string folderOf(const std::string &strPath)
{
    // The slash stays on, so a name can be appended directly: "models/car.obj" gives "models/",
    // and "car.obj" gives an empty folder, which leaves names relative to the working folder.
    const std::size_t nSlash = strPath.find_last_of('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}

// Scans the rest of pFile after the nSize bytes at pData already read from it.
bool scanStream(std::FILE *pFile, const char *pData, std::size_t nSize, CObjLibraryScan &scan,
                std::string &strReason)
{
    scan.Feed(pData, nSize);
    std::vector<char> chunk(kChunk);
    std::size_t nRead = 0;
    while ((nRead = std::fread(chunk.data(), 1, chunk.size(), pFile)) > 0)
        scan.Feed(chunk.data(), nRead);
    if (std::ferror(pFile)) {
        strReason = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    scan.Finish();
    return true;
}

bool readObjFile(const std::string &strPath, MaterialSource &source, std::string &strError)
{
    std::FILE *pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile) {
        strError = strPath + ": cannot read it: " + std::strerror(errno);
        return false;
    }
    struct stat info = {};
    // On Linux fopen opens a folder for reading and only the read fails, so a folder is told apart
    // here.
    if (fstat(fileno(pFile), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(pFile);
        strError = strPath + ": is a folder, not a material";
        return false;
    }
    CObjLibraryScan scan;
    std::string strReason;
    // Nothing has been read ahead here; with a size of 0 Feed does not touch the null pointer.
    const bool bScanned = scanStream(pFile, nullptr, 0, scan, strReason);
    std::fclose(pFile);
    if (!bScanned) {
        strError = strPath + ": " + strReason;
        return false;
    }
    return readLibraries(scan, strPath, folderOf(strPath), source, strError);
}

// Standard input, which tells what it is by its content alone.
bool readStdin(MaterialSource &source, std::string &strError)
{
    // As much as a material text may hold, and one byte more to tell that it goes on.
    std::vector<char> data(kMaxMaterialInput + 1);
    const std::size_t nRead = std::fread(data.data(), 1, data.size(), stdin);
    data.resize(nRead);
    if (std::ferror(stdin)) {
        strError = std::string("stdin: cannot read it: ") + std::strerror(errno);
        return false;
    }
    // This test comes before the size check because an OBJ may be longer than a material text: the
    // bytes already taken from stdin are scanned first, then the rest of the stream.
    if (LooksLikeObj(data.data(), data.size())) {
        CObjLibraryScan scan;
        std::string strReason;
        if (!scanStream(stdin, data.data(), data.size(), scan, strReason)) {
            strError = "stdin: " + strReason;
            return false;
        }
        return readLibraries(scan, "stdin", std::string(), source, strError);
    }
    if (nRead > kMaxMaterialInput) {
        strError = "stdin: larger than 1 MiB: no material is that long";
        return false;
    }
    ReadError error;
    if (!ReadMaterialText(data.data(), data.size(), source.library, error)) {
        strError = std::string("stdin") + (error.nLine > 0 ? ":" : ": ") + FormatReadError(error);
        return false;
    }
    for (ReadMaterial &material : source.library.materials) {
        if (material.strName.empty())
            material.strName = "stdin";
        source.files.emplace_back("stdin");
    }
    return true;
}

} // namespace

bool IsObjPath(const char *pszPath)
{
    // The length test keeps the pointer within the text and refuses a bare ".obj"; for "a.obj" the
    // last four bytes start at 1.
    const std::size_t nLength = std::strlen(pszPath);
    return nLength > 4 && SameTextNoCase(std::string_view(pszPath + nLength - 4, 4), ".obj");
}

bool LooksLikeObj(const char *pData, std::size_t nSize)
{
    std::size_t i = 0;
    while (i < nSize) {
        while (i < nSize && (isBlank(pData[i]) || pData[i] == '\r' || pData[i] == '\n'))
            ++i;
        if (i < nSize && pData[i] == '#') {
            while (i < nSize && pData[i] != '\n' && pData[i] != '\r')
                ++i;
            continue;
        }
        break;
    }
    std::size_t nEnd = i;
    while (nEnd < nSize && !IsTextBlank(pData[nEnd]))
        ++nEnd;
    // The word counts only if a blank or line end follows it within the data: "v 1 2 3" passes, a
    // lone "v" at the very end does not, nor does a text of comments alone.
    return nEnd > i && nEnd < nSize && isObjKeyword(std::string_view(pData + i, nEnd - i));
}

void CObjLibraryScan::endLine()
{
    if (m_eState == State::Names) {
        const std::string strNames = trimmed(m_strNames);
        if (!strNames.empty())
            m_libraries.push_back({ m_nLine, strNames });
    }
    m_eState = State::Start;
    m_strKeyword.clear();
    m_strNames.clear();
    ++m_nLine;
}

// All progress is kept in members, so a piece may end anywhere, even inside a keyword or between
// CR and LF.
void CObjLibraryScan::Feed(const char *pData, std::size_t nSize)
{
    for (std::size_t i = 0; i < nSize; ++i) {
        const char ch = pData[i];
        const bool bAfterCr = m_bAfterCr;
        // Updated before either continue: in CR LF LF the CR ends a line, the first LF is skipped
        // and clears the flag, and the second LF ends an empty line.
        m_bAfterCr = ch == '\r';
        if (ch == '\n' && bAfterCr)
            continue; // the second half of CR LF: the line ended at the CR
        if (ch == '\n' || ch == '\r') {
            endLine();
            continue;
        }
        switch (m_eState) {
        case State::Start:
            if (isBlank(ch))
                break;
            m_eState = State::Keyword;
            [[fallthrough]];
        case State::Keyword:
            if (isBlank(ch)) {
                m_eState = m_strKeyword == "mtllib" ? State::Names : State::Skip;
            } else if (m_strKeyword.size() < 6) {
                m_strKeyword += ch;
            } else {
                // A seventh byte, as in "mtllibs", rules out mtllib, so the rest of the line is
                // skipped and a long word is never held.
                m_eState = State::Skip;
            }
            break;
        case State::Names:
            // One byte past the longest kept tells a line too long to be a path.
            if (m_strNames.size() <= kLongestNames)
                m_strNames += ch;
            break;
        case State::Skip:
            break;
        }
    }
}

void CObjLibraryScan::Finish()
{
    // An OBJ that ends in "mtllib a.mtl" with no line end is still in Names here, and its library
    // would be lost without this call.
    if (m_eState != State::Start)
        endLine();
}

bool ReadMaterialSource(const char *pszPath, MaterialSource &source, std::string &strError)
{
    // The OBJ routes append to source, so one used before must not bring its earlier materials,
    // files or notes along.
    source = MaterialSource();
    const std::string strPath = pszPath;
    if (strPath == "-")
        return readStdin(source, strError);
    if (IsObjPath(pszPath))
        return readObjFile(strPath, source, strError);
    if (!ReadMaterialFile(pszPath, source.library, strError))
        return false;
    source.files.assign(source.library.materials.size(), strPath);
    return true;
}
