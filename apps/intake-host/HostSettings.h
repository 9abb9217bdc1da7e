#pragma once

#include "intake/Secrets.h"

#include <string>

// The host's settings file, $XDG_CONFIG_HOME/intake/intake.conf (~/.config/intake/intake.conf):
// one "Key=value" per line, read by the same reader as the component's (blanks around '=' ignored,
// the last line of a key wins), so the host keeps every line it does not know and writes the file
// readable by its owner only. INTAKE_COMMENT_EDITOR and INTAKE_DATABASE_PASSWORD take precedence
// over the file here as in the component.

namespace intake::host {

struct CHostSettings {
    // Program that edits comments (an RTF editor); empty for the component's default.
    std::wstring CommentEditor;
    // Password of protected database files; empty for plain files. Never shown or logged.
    intake::CSecretText DatabasePassword;
    // Atmospheric pressure in Pa, added to gauge pressures by the unit conversion.
    double AtmosphericPressure = 101325.0;
    // Set when the value came from its environment variable: it is used, but never written into
    // the file, whose own line stays as it was.
    bool CommentEditorFromEnvironment = false;
    bool DatabasePasswordFromEnvironment = false;
};

// The path of the settings file, or empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsFilePath();

// Reads the settings, the environment variables first; a missing file, a missing key or a value
// that is not a positive pressure leaves the default. A file or its folder open to others is
// made private (0600, 0700) first.
CHostSettings LoadSettings(const std::string& path);

// Writes the three keys in place of their old lines (the others stay as they were; a key given
// more than once keeps one line), through a new file of mode 0600 that replaces the old one, in a
// folder made with mode 0700 when missing. A value from the environment is not written. A value
// that holds a line break or begins with a blank is refused, as it would not read back. On
// failure answers false and puts the reason into `error` (never a value of the file).
bool SaveSettings(const std::string& path, const CHostSettings& settings, std::string& error);

// The pressure as written into the file: shortest text that reads back to the same value.
std::string FormatPressure(double pascal);
// A program's path as the first word of the CommentEditor setting, whose words are split at
// blanks outside double quotes: in double quotes when it holds a blank. Empty for a path that
// holds a double quote, which the setting cannot carry.
std::wstring ProgramWord(const std::wstring& path);

// A positive, finite pressure, or false.
bool ParsePressure(const std::string& text, double& pascal);

} // namespace intake::host
