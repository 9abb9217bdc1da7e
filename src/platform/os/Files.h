#pragma once

#include <string>
#include <vector>

// File and process services of the operating system, with errors as texts rather than codes.

namespace intake {

// Copies `from` onto `to`, replacing an existing file. On failure returns false and sets `error`.
bool CopyFileOver(const std::wstring& from, const std::wstring& to, std::wstring& error);

bool FileExists(const std::wstring& path);

// `name` in `folder`: a separator is put between them unless the folder ends with one (or is
// empty), so a folder given with or without its trailing separator names the same file.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
bool RemoveFile(const std::wstring& path);

// Runs a program with an argument vector (argv[0] is the program, looked up on PATH when it has
// no slash) and waits for its end. No shell is involved, so no argument can change what runs.
// Returns the exit status, or -1 when the program could not be started; `error` then holds the
// operating system's error number.
int RunAndWait(const std::vector<std::wstring>& argv, int& error);

// Full path of the loaded module (shared library or program) whose file name is `fileName`,
// or empty when no such module is loaded.
std::wstring FindLoadedModule(const std::string& fileName);

} // namespace intake
