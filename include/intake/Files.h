#pragma once

#include "intake/Export.h"

#include <string>

// File services of the operating system, with errors as texts rather than codes.

namespace intake {

// Copies `from` onto `to`, replacing an existing file. On failure returns false and sets `error`.
INTAKE_EXPORT bool CopyFileOver(const std::wstring& from, const std::wstring& to,
                                std::wstring& error);

INTAKE_EXPORT bool FileExists(const std::wstring& path);

// `name` in `folder`: a separator is put between them unless the folder ends with one (or is
// empty), so a folder given with or without its trailing separator names the same file.
INTAKE_EXPORT std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
INTAKE_EXPORT bool RemoveFile(const std::wstring& path);

// Full path of the loaded module (shared library or program) whose file name is `fileName`,
// or empty when no such module is loaded.
INTAKE_EXPORT std::wstring FindLoadedModule(const std::string& fileName);

} // namespace intake
