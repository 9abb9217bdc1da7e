#include "intake/Files.h"

#include "intake/Text.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/NewFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace intake {
namespace {

// A file descriptor closed with its owner.
class CFileHandle {
public:
    explicit CFileHandle(int fd) : m_fd(fd) {}
    ~CFileHandle() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor to the caller, who must close it; the destructor then does nothing, so
    // it is not closed twice.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::wstring ErrnoText(const std::wstring& what, int err) {
    return what + L": " + FromUtf8(std::strerror(err));
}

} // namespace

namespace {

// Copies what `in` holds into `out`, which names `to`; on failure the partial file is removed.
bool CopyOnto(CFileHandle& in, CFileHandle& out, const std::wstring& from, const std::wstring& to,
              std::wstring& error, CCopySync sync = CCopySync::Synced) {
    // A copy that fails part way leaves no partial file behind.
    const auto fail = [&](const std::wstring& what, int err) {
        error = ErrnoText(what, err);
        ::close(out.Release());
        ::unlink(ToUtf8(to).c_str());
        return false;
    };
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(L"Cannot read \"" + from + L"\"", errno);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.Get(), buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return fail(L"Cannot write \"" + to + L"\"", errno);
            }
            done += w;
        }
    }
    if (sync == CCopySync::Synced && ::fsync(out.Get()) != 0 && errno != EINVAL) {
        return fail(L"Cannot write \"" + to + L"\"", errno);
    }
    if (::close(out.Release()) != 0) {
        const int err = errno;
        ::unlink(ToUtf8(to).c_str());
        error = ErrnoText(L"Cannot write \"" + to + L"\"", err);
        return false;
    }
    return true;
}

} // namespace

bool CopyFileOver(const std::wstring& from, const std::wstring& to, std::wstring& error) {
    CFileHandle in(::open(ToUtf8(from).c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        error = ErrnoText(L"Cannot open \"" + from + L"\"", errno);
        return false;
    }
    CFileHandle out(::open(ToUtf8(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.Get() < 0) {
        error = ErrnoText(L"Cannot create \"" + to + L"\"", errno);
        return false;
    }
    return CopyOnto(in, out, from, to, error);
}

namespace {

int OpenNewFile(const std::wstring& path, mode_t mode) {
    return ::open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode & 0666);
}

// Copies `from` into the file `make` creates as `to`, and says which file that is.
bool CopyToMadeFile(const std::wstring& from, const std::wstring& to,
                    const std::function<int()>& make, CFileIdentity& made, std::wstring& error,
                    CCopySync sync = CCopySync::Synced) {
    CFileHandle in(::open(ToUtf8(from).c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        error = ErrnoText(L"Cannot open \"" + from + L"\"", errno);
        return false;
    }
    CFileHandle out(make());
    if (out.Get() < 0) {
        error = ErrnoText(L"Cannot create \"" + to + L"\"", errno);
        return false;
    }
    struct stat status {};
    if (::fstat(out.Get(), &status) != 0) {
        error = ErrnoText(L"Cannot create \"" + to + L"\"", errno);
        ::close(out.Release());
        ::unlink(ToUtf8(to).c_str());
        return false;
    }
    made = {status.st_dev, status.st_ino};
    return CopyOnto(in, out, from, to, error, sync);
}

} // namespace

bool CopyToNewFile(const std::wstring& from, const std::wstring& to, mode_t mode,
                   CFileIdentity& made, std::wstring& error, CCopySync sync) {
    return CopyToMadeFile(
        from, to, [&] { return OpenNewFile(to, mode); }, made, error, sync);
}

int CreateNewFile(const std::wstring& path, mode_t mode) {
    RemoveEntry(path);
    return OpenNewFile(path, mode);
}

bool CopyToNewFile(const std::wstring& from, const std::wstring& to, mode_t mode,
                   std::wstring& error) {
    CFileIdentity made;
    return CopyToMadeFile(
        from, to, [&] { return CreateNewFile(to, mode); }, made, error);
}

bool WriteNewFile(const std::wstring& path, std::string_view bytes, mode_t mode,
                  std::wstring& error) {
    CFileHandle out(CreateNewFile(path, mode));
    int err = out.Get() < 0 ? errno : 0;
    for (size_t done = 0; err == 0 && done < bytes.size();) {
        const ssize_t n = ::write(out.Get(), bytes.data() + done, bytes.size() - done);
        if (n >= 0) {
            done += static_cast<size_t>(n);
        } else if (errno != EINTR) {
            err = errno;
        }
    }
    if (out.Get() >= 0 && ::close(out.Release()) != 0 && err == 0) {
        err = errno;
    }
    if (err != 0) {
        error = ErrnoText(L"Cannot write the file \"" + path + L"\"", err);
        errno = err;
        return false;
    }
    return true;
}

// True for folders as well, and false whenever stat fails, for instance when a parent folder may
// not be searched.
bool FileExists(const std::wstring& path) {
    struct stat st {};
    return ::stat(ToUtf8(path).c_str(), &st) == 0;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'/' || folder.back() == L'\\') {
        return folder + name;
    }
    return folder + L"/" + name;
}

bool RemoveFile(const std::wstring& path) {
    return ::unlink(ToUtf8(path).c_str()) == 0;
}

std::wstring FindLoadedModule(const std::string& fileName) {
    struct Search {
        const std::string* name;
        std::string found;
    } search{&fileName, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const char* path = info->dlpi_name;
            if (path == nullptr || *path == '\0') {
                return 0;
            }
            const char* slash = std::strrchr(path, '/');
            const char* base = slash ? slash + 1 : path;
            // The name must match whole or up to a dot: "libx.so" finds "libx.so.1" but not
            // "libx.sock". Reading the character after the match stays within `base`, as its first
            // characters have just been found equal.
            if (std::strncmp(base, s->name->c_str(), s->name->size()) == 0 &&
                (base[s->name->size()] == '\0' || base[s->name->size()] == '.')) {
                s->found = path;
                // A nonzero result ends the walk, so the first match wins.
                return 1;
            }
            return 0;
        },
        &search);
    return FromUtf8(search.found);
}

} // namespace intake
