#include "app/OutputFile.h"

#include "platform/core/Descriptor.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The kernel follows 40 links in one name before it gives up; so does the walk.
constexpr int kMostLinks = 40;

// The walk or a rule stopped the write; strReason says why.
constexpr int kRefused = -1;

const char kSharedFolder[] = "in a sticky folder that every user may write to";

// Where a name led: the folder that holds its last part (not known when the system's own
// process files led there) and what that part holds (nothing when it is missing).
struct Target
{
    CDescriptor folder;
    struct stat folderStatus
    {};
    std::string strName;
    CDescriptor node; // O_PATH
    struct stat status
    {};
};

bool isSharedFolder(const struct stat &status)
{
    return (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
}

bool onProcessFiles(int fd)
{
    struct statfs info
    {};
    return ::fstatfs(fd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Appends the parts of strPath in front of parts, in order; empty parts and "." go.
void pushParts(const std::string &strPath, std::deque<std::string> &parts)
{
    std::vector<std::string> found;
    std::size_t nStart = 0;
    while (nStart <= strPath.size()) {
        std::size_t nEnd = strPath.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strPath.size();
        const std::string strPart = strPath.substr(nStart, nEnd - nStart);
        if (!strPart.empty() && strPart != ".")
            found.push_back(strPart);
        nStart = nEnd + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

int openRoot(const std::string &strPath, CDescriptor &folder)
{
    folder.Reset(::open(!strPath.empty() && strPath[0] == '/' ? "/" : ".",
                        O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder.IsValid() ? 0 : errno;
}

// One walk along a name: the parts still to go and the folder reached so far.
struct Walk
{
    std::deque<std::string> parts;
    CDescriptor folder;
    bool bFolderMeant = false; // the name ends in '/' or "/.": only a folder will do
    int nLinks = 0;
};

// The walk ends at strPart of its folder: node is what it holds, or nothing when missing.
int arrive(Walk &walk, const std::string &strPart, CDescriptor node, const struct stat &status,
           Target &target)
{
    if (walk.bFolderMeant)
        return node.IsValid() ? ENOTDIR : EISDIR;
    target.strName = strPart;
    if (walk.folder.IsValid() && ::fstat(walk.folder.Get(), &target.folderStatus) != 0)
        return errno;
    target.folder = std::move(walk.folder);
    target.node = std::move(node);
    target.status = status;
    return 0;
}

// A link in a sticky folder that anyone may add to is followed only when it is the caller's
// or the folder owner's: what the kernel's protected_symlinks does, kept where it is off.
bool linkRefused(const Walk &walk, const struct stat &link, std::string &strReason)
{
    struct stat folder
    {};
    if (::fstat(walk.folder.Get(), &folder) != 0 || !isSharedFolder(folder)
        || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid)
        return false;
    strReason = std::string("a link of another user ") + kSharedFolder + " is not followed";
    return true;
}

// The links of the process files (/dev/stdout, /proc/self/fd/N) name no path to walk: the
// kernel follows those.
int followProcessLink(Walk &walk, const std::string &strPart, bool bLast, Target &target,
                      bool &bArrived)
{
    CDescriptor node(::openat(walk.folder.Get(), strPart.c_str(), O_PATH | O_CLOEXEC));
    struct stat status
    {};
    if (!node.IsValid() || ::fstat(node.Get(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode)) {
        walk.folder = std::move(node);
        return 0;
    }
    if (!bLast)
        return ENOTDIR;
    bArrived = true;
    walk.folder.Reset(); // the file's folder is not known
    return arrive(walk, strPart, std::move(node), status, target);
}

// Puts the link's text in front of the parts still to go.
int readLink(Walk &walk, const CDescriptor &node)
{
    char szLink[PATH_MAX];
    const ssize_t nLength = ::readlinkat(node.Get(), "", szLink, sizeof(szLink));
    if (nLength < 0)
        return errno;
    if (nLength == 0)
        return ENOENT;
    if (static_cast<std::size_t>(nLength) >= sizeof(szLink))
        return ENAMETOOLONG;
    const std::string strLink(szLink, static_cast<std::size_t>(nLength));
    if (strLink[0] == '/') {
        if (const int nError = openRoot(strLink, walk.folder))
            return nError;
    }
    pushParts(strLink, walk.parts);
    return 0;
}

// Takes the walk's next part; bArrived once the target is found. 0, the errno, or kRefused.
int step(Walk &walk, Target &target, std::string &strReason, bool &bArrived)
{
    const std::string strPart = walk.parts.front();
    walk.parts.pop_front();
    const bool bLast = walk.parts.empty();
    CDescriptor node(::openat(walk.folder.Get(), strPart.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {};
    if (!node.IsValid()) {
        if (errno != ENOENT || !bLast)
            return errno;
        bArrived = true;
        return arrive(walk, strPart, CDescriptor(), status, target);
    }
    if (::fstat(node.Get(), &status) != 0)
        return errno;
    if (S_ISLNK(status.st_mode)) {
        if (++walk.nLinks > kMostLinks)
            return ELOOP;
        if (linkRefused(walk, status, strReason))
            return kRefused;
        if (onProcessFiles(walk.folder.Get()))
            return followProcessLink(walk, strPart, bLast, target, bArrived);
        return readLink(walk, node);
    }
    if (S_ISDIR(status.st_mode)) {
        walk.folder = std::move(node);
        return 0;
    }
    if (!bLast)
        return ENOTDIR;
    bArrived = true;
    return arrive(walk, strPart, std::move(node), status, target);
}

// Walks strPath part by part as the kernel would, on descriptors, with the rule on links in
// shared folders above, on whatever system. 0, the errno, or kRefused with strReason.
int findTarget(const std::string &strPath, Target &target, std::string &strReason)
{
    if (strPath.empty())
        return ENOENT;
    Walk walk;
    walk.bFolderMeant = strPath.back() == '/' || strPath == "."
        || (strPath.size() >= 2 && strPath.compare(strPath.size() - 2, 2, "/.") == 0);
    pushParts(strPath, walk.parts);
    if (const int nError = openRoot(strPath, walk.folder))
        return nError;
    bool bArrived = false;
    while (!walk.parts.empty()) {
        if (const int nError = step(walk, target, strReason, bArrived))
            return nError;
        if (bArrived)
            return 0;
    }
    return EISDIR; // the name ends in a folder ("/", "..", "dir/")
}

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
        if (nWritten == 0) {
            errno = EIO;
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

// What the target's name holds, opened with flags, and only if it is still the inode the
// walk found there; -1 with errno set.
int reopen(const Target &target, int nFlags)
{
    int fd = -1;
    if (target.folder.IsValid()) {
        fd = ::openat(target.folder.Get(), target.strName.c_str(), nFlags | O_NOFOLLOW | O_CLOEXEC);
    } else {
        // Reached through the process files: the walk's own descriptor names the inode.
        const std::string strSelf = "/proc/self/fd/" + std::to_string(target.node.Get());
        fd = ::open(strSelf.c_str(), nFlags | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    struct stat status
    {};
    if (::fstat(fd, &status) != 0 || status.st_dev != target.status.st_dev
        || status.st_ino != target.status.st_ino) {
        ::close(fd);
        errno = EAGAIN; // the name was given another file meanwhile
        return -1;
    }
    return fd;
}

// Writes the bytes over the file's start and cuts it to their length; 0, or the errno.
int writeInPlace(CDescriptor file, const std::string &strBytes)
{
    bool bOk = writeAll(file.Get(), strBytes)
        && ::ftruncate(file.Get(), static_cast<off_t>(strBytes.size())) == 0
        && ::fsync(file.Get()) == 0;
    bOk = closeKeepingError(file.Release(), bOk);
    return bOk ? 0 : errno;
}

// Whether a name's entry may be taken away in the folder: not in an append-only one. A folder
// that cannot be read for its flags is taken to allow it.
bool folderIsAppendOnly(const Target &target)
{
    const CDescriptor folder(
        ::openat(target.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    int nFlags = 0;
    return folder.IsValid() && ::ioctl(folder.Get(), FS_IOC_GETFLAGS, &nFlags) == 0
        && (nFlags & FS_APPEND_FL) != 0;
}

bool folderIsWritable(const Target &target)
{
    return ::faccessat(target.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// ACLs are extended attributes too ("system.posix_acl_access").
bool hasAttributes(int fd) { return ::flistxattr(fd, nullptr, 0) > 0; }

constexpr int kGroupNotKept = -2;

// Writes the bytes under a temporary name in the target's folder and renames it over the
// name. nMode is the replaced file's, or -1 for a new file (0666 less the umask); nGroup the
// group to keep, or -1. 0, kGroupNotKept (nothing left behind), or the errno.
int replaceAtomically(const Target &target, int nMode, long nGroup, const std::string &strBytes)
{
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
        strTemporary = "." + target.strName.substr(0, 200) + szSuffix;
        fd = ::openat(target.folder.Get(), strTemporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    struct stat status
    {};
    if (nGroup >= 0
        && (::fstat(fd, &status) != 0
            || (status.st_gid != static_cast<gid_t>(nGroup)
                && ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(nGroup)) != 0))) {
        ::close(fd);
        ::unlinkat(target.folder.Get(), strTemporary.c_str(), 0);
        return kGroupNotKept;
    }
    bool bOk = ::fchmod(fd, static_cast<mode_t>(nMode)) == 0 && writeAll(fd, strBytes)
        && ::fsync(fd) == 0;
    bOk = closeKeepingError(fd, bOk)
        && ::renameat(target.folder.Get(), strTemporary.c_str(), target.folder.Get(),
                      target.strName.c_str())
            == 0;
    if (bOk)
        return 0;
    const int nError = errno;
    ::unlinkat(target.folder.Get(), strTemporary.c_str(), 0);
    return nError;
}

// A name not yet there: replaced into being, or in an append-only folder made at once.
int writeNewFile(const Target &target, const std::string &strBytes)
{
    if (!folderIsAppendOnly(target))
        return replaceAtomically(target, -1, -1, strBytes);
    CDescriptor file(::openat(target.folder.Get(), target.strName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.IsValid())
        return errno;
    return writeInPlace(std::move(file), strBytes);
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

// Whether the file's write bit for the caller's class (owner, group, others) is set.
bool modeAllowsWriting(const struct stat &status)
{
    if (::geteuid() == status.st_uid)
        return (status.st_mode & S_IWUSR) != 0;
    if (inGroup(status.st_gid))
        return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

// In a folder where anyone may make a name, what another user left there is not ours to
// write: their file, or a link to a file somewhere else.
bool refusedInSharedFolder(const Target &target, std::string &strReason)
{
    if (!target.folder.IsValid() || !isSharedFolder(target.folderStatus))
        return false;
    if (target.status.st_nlink > 1)
        strReason = std::string("it has other links, ") + kSharedFolder;
    else if (target.status.st_uid != ::geteuid()
             && target.status.st_uid != target.folderStatus.st_uid)
        strReason = std::string("it belongs to another user, ") + kSharedFolder;
    return !strReason.empty();
}

int writeRegularFile(const Target &target, const std::string &strBytes, std::string &strReason)
{
    if (refusedInSharedFolder(target, strReason))
        return kRefused;
    // A file its owner made read-only stays as it is, though its folder would allow the
    // rename. Others are held to it by the open, which also weighs an ACL or a read-only
    // mount; root, whom the system lets write anything, by the bits.
    if (::geteuid() == 0 && !modeAllowsWriting(target.status))
        return EACCES;
    CDescriptor file(reopen(target, O_WRONLY | O_NOCTTY));
    if (!file.IsValid())
        return errno;
    const struct stat &status = target.status;
    const bool bReplaced = target.folder.IsValid() && status.st_uid == ::geteuid()
        && status.st_nlink == 1 && !hasAttributes(file.Get()) && folderIsWritable(target)
        && !folderIsAppendOnly(target);
    if (bReplaced) {
        // No copy gains a set-id bit: the system drops them when such a file is written.
        const int nError = replaceAtomically(target, static_cast<int>(status.st_mode & 01777),
                                             static_cast<long>(status.st_gid), strBytes);
        if (nError != kGroupNotKept)
            return nError;
    }
    return writeInPlace(std::move(file), strBytes);
}

int writeThrough(const Target &target, const std::string &strBytes, std::string &strReason)
{
    if (refusedInSharedFolder(target, strReason))
        return kRefused;
    const int fd = reopen(target, O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return errno;
    return closeKeepingError(fd, writeAll(fd, strBytes)) ? 0 : errno;
}

// Where strPath's bytes go and how; 0, or the errno, or kRefused with strReason set.
int writeTarget(const std::string &strPath, const std::string &strBytes, std::string &strReason)
{
    Target target;
    if (const int nError = findTarget(strPath, target, strReason))
        return nError;
    if (!target.node.IsValid())
        return writeNewFile(target, strBytes);
    const mode_t nMode = target.status.st_mode;
    if (S_ISREG(nMode))
        return writeRegularFile(target, strBytes, strReason);
    if (S_ISFIFO(nMode) || S_ISCHR(nMode))
        return writeThrough(target, strBytes, strReason);
    if (S_ISDIR(nMode))
        return EISDIR;
    strReason = S_ISSOCK(nMode) ? "it is a socket"
        : S_ISBLK(nMode)        ? "it is a block device"
                                : "it is not a file";
    return kRefused;
}

} // namespace

RequestOutcome WriteOutputFile(const char *pszPath, const std::string &strBytes)
{
    std::string strReason;
    const int nError = writeTarget(pszPath, strBytes, strReason);
    if (nError == 0)
        return RequestOutcome::Done();
    if (nError > 0)
        strReason = std::strerror(nError);
    return RequestOutcome::Failed("cannot write '" + std::string(pszPath) + "': " + strReason);
}
