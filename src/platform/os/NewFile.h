#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// Files the component makes for itself in folders others may write to (the work folder, the
// comment folder): never written through what stands at the name. Whatever is there and is no
// folder (a file of ours left from before, or a link someone planted) is removed first, which
// leaves a link's target untouched; then the name is made anew with O_CREAT | O_EXCL |
// O_NOFOLLOW and `mode` (narrowed by the umask), so that a file or link put there in between is
// refused rather than followed.

namespace intake {

// Which file a path named when it was looked at: a file replaced under the same name is another.
struct CFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// Whether a copy is synced before it answers, or left to the database engine: a database file
// that counts only once a transaction writing it commits is synced whole by that commit.
enum class CCopySync { Synced, AtCommit };

// Copies `from` into a new file `to`, made only where no file or link of that name is (never
// through a link; nothing is removed first) with at most the permission bits `mode`, and synced
// as `sync` says. On failure nothing of `to` stays and `error` says why.
bool CopyToNewFile(const std::wstring& from, const std::wstring& to, mode_t mode,
                   CFileIdentity& made, std::wstring& error, CCopySync sync = CCopySync::Synced);

// The new file open for writing, or -1 with errno set. The caller closes it.
int CreateNewFile(const std::wstring& path, mode_t mode);

// Copies `from` into a new file `to` made so; false with `error` set (a partial copy is removed).
bool CopyToNewFile(const std::wstring& from, const std::wstring& to, mode_t mode,
                   std::wstring& error);

// Writes `bytes` into a new file `path` made so; false with `error` set and errno kept.
bool WriteNewFile(const std::wstring& path, std::string_view bytes, mode_t mode,
                  std::wstring& error);

} // namespace intake
