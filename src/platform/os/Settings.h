#pragma once

#include <string>
#include <string_view>

// The user's settings file, $XDG_CONFIG_HOME/intake/intake.conf (~/.config/intake/intake.conf
// without XDG_CONFIG_HOME): lines of "Key=value".

namespace intake {

// The file's path, or empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsFilePath();

// The value of the first line "key=value" of the file; empty when the file or the line is
// missing.
std::wstring ReadSetting(std::string_view key);

} // namespace intake
