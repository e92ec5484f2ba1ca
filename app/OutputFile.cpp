#include "app/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of the bytes, through short writes and interruptions; false with errno set.
bool writeAll(int fd, const std::string &strBytes)
{
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t nWritten = ::write(fd, strBytes.data() + nDone, strBytes.size() - nDone);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// close() that keeps the first error: a write's reason is the one to report.
bool closeKeepingError(int fd, bool bOk)
{
    const int nSaved = errno;
    const bool bClosed = ::close(fd) == 0;
    if (!bOk)
        errno = nSaved;
    return bOk && bClosed;
}

// The name a missing target's bytes end up under: the name itself, or the end of the chain
// of symbolic links it starts (a link to a name not yet there). 0, or the errno. The kernel
// follows 40 links before it gives up, so 40 links and the missing name are 41 looks.
int resolveMissingTarget(std::string &strPath)
{
    for (int nHop = 0; nHop <= 40; ++nHop) {
        struct stat status;
        if (::lstat(strPath.c_str(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        char szTarget[PATH_MAX];
        const ssize_t nLength = ::readlink(strPath.c_str(), szTarget, sizeof(szTarget) - 1);
        if (nLength < 0)
            return errno;
        const std::string strTarget(szTarget, static_cast<size_t>(nLength));
        const size_t nSlash = strPath.rfind('/');
        if (strTarget.empty() || strTarget[0] == '/' || nSlash == std::string::npos)
            strPath = strTarget;
        else
            strPath = strPath.substr(0, nSlash + 1) + strTarget;
    }
    return ELOOP;
}

// Writes the bytes under a temporary name in strPath's folder and renames it over strPath.
// nMode is the replaced file's, or -1 for a new file (0666 less the umask). 0, or the errno.
int replaceAtomically(const std::string &strPath, int nMode, const std::string &strBytes)
{
    const size_t nSlash = strPath.rfind('/');
    const std::string strFolder
        = nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
    const std::string strBase = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    if (nMode < 0) {
        const mode_t nMask = ::umask(0);
        ::umask(nMask);
        nMode = static_cast<int>(0666 & ~nMask);
    }

    static std::random_device s_device;
    std::uniform_int_distribution<unsigned> random;
    std::string strTemporary;
    int fd = -1;
    for (int nTry = 0; nTry < 100 && fd < 0; ++nTry) {
        char szSuffix[16];
        std::snprintf(szSuffix, sizeof(szSuffix), ".%08x", random(s_device));
        // Hidden and without the .png ending, so that no viewer picks up a half-written file.
        strTemporary = strFolder + "." + strBase.substr(0, 200) + szSuffix;
        fd = ::open(strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    bool bOk = ::fchmod(fd, static_cast<mode_t>(nMode)) == 0 && writeAll(fd, strBytes)
        && ::fsync(fd) == 0;
    bOk = closeKeepingError(fd, bOk) && ::rename(strTemporary.c_str(), strPath.c_str()) == 0;
    if (bOk)
        return 0;
    const int nError = errno;
    ::unlink(strTemporary.c_str());
    return nError;
}

int writeThrough(const std::string &strPath, const std::string &strBytes)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    return closeKeepingError(fd, writeAll(fd, strBytes)) ? 0 : errno;
}

bool inGroup(gid_t nGroup)
{
    if (::getegid() == nGroup)
        return true;
    const int nCount = ::getgroups(0, nullptr);
    if (nCount <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(nCount));
    const int nGot = ::getgroups(nCount, groups.data());
    for (int i = 0; i < nGot; ++i) {
        if (groups[static_cast<size_t>(i)] == nGroup)
            return true;
    }
    return false;
}

// Whether the file's write bit for the caller's class (owner, group, others) is set. Root is
// held to the bits too, where access() would let it write anything: a file made read-only
// is refused whoever asks.
bool modeAllowsWriting(const struct stat &status)
{
    if (::geteuid() == status.st_uid)
        return (status.st_mode & S_IWUSR) != 0;
    if (inGroup(status.st_gid))
        return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

// Where strPath's bytes go and how; 0, or the errno, or -1 with strReason set.
int writeTarget(const std::string &strPath, const std::string &strBytes, std::string &strReason)
{
    struct stat status;
    if (::stat(strPath.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return errno;
        std::string strFinal = strPath;
        const int nError = resolveMissingTarget(strFinal);
        return nError ? nError : replaceAtomically(strFinal, -1, strBytes);
    }
    if (S_ISREG(status.st_mode)) {
        // The file the name leads to, through any links, so that a link stays a link.
        char *pszReal = ::realpath(strPath.c_str(), nullptr);
        if (!pszReal)
            return errno;
        const std::string strReal = pszReal;
        std::free(pszReal);
        // A file its owner made read-only stays as it is, though its folder would allow
        // the rename; access() adds what the bits do not say (an ACL, a read-only mount).
        if (!modeAllowsWriting(status))
            return EACCES;
        if (::access(strReal.c_str(), W_OK) != 0)
            return errno;
        return replaceAtomically(strReal, static_cast<int>(status.st_mode & 07777), strBytes);
    }
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
        return writeThrough(strPath, strBytes);
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    strReason = S_ISSOCK(status.st_mode) ? "it is a socket"
        : S_ISBLK(status.st_mode)        ? "it is a block device"
                                         : "it is not a file";
    return -1;
}

} // namespace

bool WriteOutputFile(const char *pszPath, const std::string &strBytes, std::string &strReason)
{
    strReason.clear();
    const int nError = writeTarget(pszPath, strBytes, strReason);
    if (nError > 0)
        strReason = std::strerror(nError);
    return nError == 0;
}
