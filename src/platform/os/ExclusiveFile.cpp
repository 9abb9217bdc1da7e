#include "platform/os/ExclusiveFile.h"

#include "intake/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace intake {

mode_t PermissionBitsOf(const std::wstring& path) {
    struct stat status {};
    if (::stat(ToUtf8(path).c_str(), &status) != 0) {
        return 0600;
    }
    return status.st_mode & 0666;
}

bool RemoveEntry(const std::wstring& path) {
    const std::string name = ToUtf8(path);
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    if (S_ISDIR(status.st_mode)) {
        return false;
    }
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

bool IsRegularFile(const std::wstring& path) {
    struct stat status {};
    return ::lstat(ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsSameFile(const std::wstring& path, const CFileIdentity& identity) {
    struct stat status {};
    return ::lstat(ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == identity.device && status.st_ino == identity.inode;
}

bool RenameNoReplace(const std::wstring& from, const std::wstring& to) {
    if (!IsRegularFile(from)) {
        return false;
    }
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without that rename: a hard link is made only where no entry of that name
    // is, and the old name goes once the new one stands.
    if (::link(source.c_str(), target.c_str()) != 0) {
        return false;
    }
    ::unlink(source.c_str());
    return true;
}

} // namespace intake
