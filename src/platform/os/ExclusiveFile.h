#pragma once

#include <string>
#include <sys/types.h>

namespace intake {

// Which file a path named when it was looked at: a file replaced under the same name is another.
struct CFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// Copies `from` into a new file `to`, made only where no file or link of that name is (never
// through a link) with at most the permission bits `mode`, and synced before it answers. On
// failure nothing of `to` stays and `error` says why.
bool CopyToNewFile(const std::wstring& from, const std::wstring& to, mode_t mode,
                   CFileIdentity& made, std::wstring& error);

// The read and write permission bits of the file at `path`, 0600 when it cannot be read.
mode_t PermissionBitsOf(const std::wstring& path);

// Removes the entry `path` itself: a link goes, what it points to stays. True when nothing of
// that name is left (also when there was none); a folder is never removed.
bool RemoveEntry(const std::wstring& path);

// Whether `path` names (not following a link) a regular file.
bool IsRegularFile(const std::wstring& path);

// Whether `path` names (not following a link) the file `identity`.
bool IsSameFile(const std::wstring& path, const CFileIdentity& identity);

// Gives the regular file `from` the name `to` only when nothing has that name (no file, no
// link); false otherwise, and `from` stays.
bool RenameNoReplace(const std::wstring& from, const std::wstring& to);

} // namespace intake
