#pragma once

#include "intake/Export.h"

#include <map>
#include <string>
#include <string_view>

// The user's settings file, $XDG_CONFIG_HOME/intake/intake.conf (~/.config/intake/intake.conf
// without it), read the same way by the component and the host: lines of "Key=value", blanks
// around the key and around '=' ignored, lines without '=' ignored, and of a key given twice the
// last line wins. Some keys have an environment variable that takes precedence over the file.

namespace intake {

// The base folder an XDG variable names ($<variable>, else $HOME/<fallback>). A relative value
// is ignored, as the XDG rules say. Empty when neither gives an absolute folder.
INTAKE_EXPORT std::string XdgFolder(const char* variable, const char* fallback);

// The file's path, or empty when there is no configuration folder.
INTAKE_EXPORT std::string SettingsFilePath();

// The keys and values of a settings text (values UTF-8, as written).
INTAKE_EXPORT std::map<std::string, std::string> ParseSettings(std::string_view text);
// The same of a file; empty when it cannot be read. Its buffers are wiped after reading.
INTAKE_EXPORT std::map<std::string, std::string> ReadSettingsFile(const std::string& path);

// The environment variable that takes precedence over `key`, or null:
// DatabasePassword - INTAKE_DATABASE_PASSWORD, CommentEditor - INTAKE_COMMENT_EDITOR.
INTAKE_EXPORT const char* SettingVariable(std::string_view key);

// The value of `key` in the settings file only; empty when the file or the key is missing. The
// file and its folder are made private first when they are open to others.
INTAKE_EXPORT std::wstring ReadSetting(std::string_view key);

// The value that holds: the key's environment variable when it is set (even empty), else the
// file's value. `fromEnvironment`, when given, says which.
INTAKE_EXPORT std::wstring SettingValue(std::string_view key, bool* fromEnvironment = nullptr);

// Takes group and other permissions away from an existing file or folder (0600 or 0700 for its
// owner); a path that does not exist is left alone. False when the mode could not be changed.
INTAKE_EXPORT bool MakePrivate(const std::string& path);

} // namespace intake
