/*
 * Reads materials from memory, a file or standard input and words the messages about what went
 * wrong. Text passes through checks for binary and blank input, then its format is sniffed and one
 * of three readers fills the library. A failure of the whole text empties the library and returns
 * false, while a fault in one material stays on that entry and the call still succeeds. The file
 * reader adds the size cap, puts the file's name before the error and names the materials that
 * have none.
 */
#include "codegen/MaterialReader.h"

#include "codegen/CodeMaterialReader.h"
#include "codegen/JsonMaterialReader.h"
#include "codegen/MaterialFormat.h"
#include "codegen/MtlMaterialReader.h"
#include "codegen/ReadRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace {

const char kTooLarge[] = "larger than 1 MiB: no material is that long";

// Every format is text: a control character other than a blank marks binary data.
bool refuseBinary(const char *pData, std::size_t nSize, ReadError &error)
{
    // The cast to unsigned matters: where char is signed, the bytes of UTF-8 characters would be
    // negative, fall below 0x20 and count as binary.
    const char *pControl = std::find_if(pData, pData + nSize, [](char ch) {
        const auto nByte = static_cast<unsigned char>(ch);
        return (nByte < 0x20 && !IsTextBlank(ch)) || nByte == 0x7f;
    });
    if (pControl == pData + nSize)
        return false;
    RefuseRead(error, LineOfOffset(pData, static_cast<std::size_t>(pControl - pData)), "",
               "not a material (binary data)");
    // True means refused, with error filled in.
    return true;
}

// The whole of pFile within the cap; strRefusal says why not.
bool readWhole(std::FILE *pFile, std::vector<char> &data, std::string &strRefusal)
{
    struct stat info = {};
    const bool bStat = fstat(fileno(pFile), &info) == 0;
    // On POSIX systems a folder can open for reading and fail only at the read, so it is caught
    // here with a clearer message.
    if (bStat && S_ISDIR(info.st_mode)) {
        strRefusal = "is a folder, not a material";
        return false;
    }
    // Only a regular file's size is known beforehand. Pipes, and files where fstat fails, are held
    // to the cap by the read below.
    if (bStat && S_ISREG(info.st_mode)
        && static_cast<unsigned long long>(info.st_size) > kMaxMaterialInput) {
        strRefusal = kTooLarge;
        return false;
    }
    // One byte beyond the cap tells a stream that goes on from one that ends there.
    data.resize(kMaxMaterialInput + 1);
    // 1048576 bytes are accepted; if the extra byte is filled too, the input is too large.
    const std::size_t nRead = std::fread(data.data(), 1, data.size(), pFile);
    data.resize(nRead);
    if (std::ferror(pFile))
        strRefusal = std::string("cannot read it: ") + std::strerror(errno);
    else if (nRead > kMaxMaterialInput)
        strRefusal = kTooLarge;
    // Success is judged by the refusal text, so the caller must pass it in empty.
    return strRefusal.empty();
}

// The file's name without its folder and its last extension.
std::string baseName(const std::string &strPath)
{
    const std::size_t nSlash = strPath.find_last_of('/');
    std::string strBase = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    const std::size_t nDot = strBase.find_last_of('.');
    // A dot at the very start is no extension: "a/red.old.mtl" gives "red.old", but ".mtl" stays
    // ".mtl". A path that ends in a slash gives "material".
    if (nDot != std::string::npos && nDot > 0)
        strBase.erase(nDot);
    return strBase.empty() ? "material" : strBase;
}

} // namespace

std::string FormatReadError(const ReadError &error)
{
    std::string strText;
    if (error.nLine > 0)
        strText = std::to_string(error.nLine) + ": ";
    if (!error.strField.empty())
        strText += error.strField + ": ";
    return strText + error.strProblem;
}

std::string FormatReadNote(const char *pszFile, const ReadNote &note)
{
    std::string strText = pszFile;
    if (note.nLine > 0)
        strText += ":" + std::to_string(note.nLine);
    return strText + ": " + note.strWhat;
}

std::string FormatMaterialFault(const char *pszFile, const ReadMaterial &material)
{
    const ReadError &fault = material.fault;
    // FormatReadError starts with the line number if there is one, so a bare colon joins "a.mtl"
    // and "3: Kd: ..." into "a.mtl:3: Kd: ...". Without a line the blank is needed here.
    return std::string(pszFile) + (fault.nLine > 0 ? ":" : ": ") + FormatReadError(fault);
}

std::string FormatLeftOutMaterial(const char *pszFile, const ReadMaterial &material)
{
    const ReadError &fault = material.fault;
    std::string strText = pszFile;
    if (fault.nLine > 0)
        strText += ":" + std::to_string(fault.nLine);
    // The name goes between line and field, so FormatReadError cannot be used for this form.
    strText += ": '" + material.strName + "' left out: ";
    if (!fault.strField.empty())
        strText += fault.strField + ": ";
    return strText + fault.strProblem;
}

bool ReadMaterialText(const char *pData, std::size_t nSize, MaterialLibrary &library,
                      ReadError &error)
{
    library = MaterialLibrary();
    error = ReadError();
    // A UTF-8 byte-order mark is removed first, as it is no blank and would hide the first real
    // character from the format check.
    if (nSize >= 3 && std::memcmp(pData, "\xef\xbb\xbf", 3) == 0) {
        pData += 3;
        nSize -= 3;
    }
    if (refuseBinary(pData, nSize, error))
        return false;
    if (std::all_of(pData, pData + nSize, IsTextBlank))
        return RefuseRead(error, 1, "", "no material (the input is empty)");
    bool bRead = false;
    switch (SniffMaterialFormat(pData, nSize)) {
    case MaterialFormat::None:
        return RefuseRead(error, 1, "", "no material (only comments)");
    case MaterialFormat::Json:
        bRead = ReadJsonMaterial(pData, nSize, library, error);
        break;
    case MaterialFormat::Wavefront:
        bRead = ReadMtlLibrary(pData, nSize, library, error);
        break;
    case MaterialFormat::Code:
        bRead = ReadCodeMaterial(pData, nSize, library, error);
        break;
    }
    // A reader that fails may leave some materials behind; they are dropped, so false always comes
    // with an empty library.
    if (!bRead || library.materials.empty()) {
        library = MaterialLibrary();
        return false;
    }
    for (ReadMaterial &material : library.materials) {
        // A material that cannot be read is its fault alone: nothing it said counts.
        if (!material.IsRead()) {
            // The name is moved out first because the reset below would clear it, and messages
            // still need it. The cast assigns only the Material part, so the fault and the
            // starting line survive.
            std::string strName = std::move(material.strName);
            static_cast<Material &>(material) = Material();
            material.strName = std::move(strName);
            material.notes.clear();
        }
        SortNotes(material.notes);
    }
    return true;
}

bool ReadMaterialFile(const char *pszPath, MaterialLibrary &library, std::string &strError)
{
    library = MaterialLibrary();
    const bool bStdin = std::strcmp(pszPath, "-") == 0;
    const std::string strShown = bStdin ? "stdin" : pszPath;
    std::FILE *pFile = bStdin ? stdin : std::fopen(pszPath, "rb");
    if (!pFile) {
        strError = strShown + ": cannot read it: " + std::strerror(errno);
        return false;
    }
    std::vector<char> data;
    std::string strRefusal;
    const bool bWhole = readWhole(pFile, data, strRefusal);
    // The file is closed before the result is checked, so a refusal closes it too; standard input
    // is left open for the process.
    if (!bStdin)
        std::fclose(pFile);
    if (!bWhole) {
        strError = strShown + ": " + strRefusal;
        return false;
    }
    ReadError error;
    if (!ReadMaterialText(data.data(), data.size(), library, error)) {
        strError = strShown + (error.nLine > 0 ? ":" : ": ") + FormatReadError(error);
        return false;
    }
    const std::string strBase = bStdin ? "stdin" : baseName(pszPath);
    for (ReadMaterial &material : library.materials) {
        // Unreadable materials get the name as well, so that messages about them can show one.
        if (material.strName.empty())
            material.strName = strBase;
    }
    return true;
}
