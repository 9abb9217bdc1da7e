#pragma once

#include "platform/os/NewFile.h"

#include <string>
#include <sys/types.h>

namespace intake {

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
