#include "platform/os/ExclusiveFile.h"

#include "intake/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace intake {
namespace {

// A descriptor closed with its owner.
class CDescriptor {
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now, answering whether the close reported the data written (NFS reports late).
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::wstring ErrnoText(const std::wstring& what, int err) {
    return what + L": " + FromUtf8(std::strerror(err));
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

bool CopyContent(int in, int out) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
            return false;
        }
    }
}

} // namespace

bool CopyToNewFile(const std::wstring& from, const std::wstring& to, mode_t mode,
                   CFileIdentity& made, std::wstring& error) {
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
    CDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        error = ErrnoText(L"Cannot read \"" + from + L"\"", errno);
        return false;
    }
    CDescriptor out(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666));
    if (out.Get() < 0) {
        error = ErrnoText(L"Cannot create \"" + to + L"\"", errno);
        return false;
    }
    struct stat status {};
    const bool copied = CopyContent(in.Get(), out.Get()) && ::fsync(out.Get()) == 0 &&
                        ::fstat(out.Get(), &status) == 0;
    const int err = errno;
    if (!out.Close() || !copied) {
        ::unlink(target.c_str());
        error = ErrnoText(L"Cannot write \"" + to + L"\"", copied ? errno : err);
        return false;
    }
    made = {status.st_dev, status.st_ino};
    return true;
}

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
