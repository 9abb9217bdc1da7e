#pragma once

#include <string>

// The host's settings file, $XDG_CONFIG_HOME/intake/intake.conf (~/.config/intake/intake.conf):
// one "Key=value" per line. The database layer reads "DatabasePassword=" from the same file, so
// the host keeps every line it does not know and writes the file readable by its owner only.

namespace intake::host {

struct CHostSettings {
    // Program that edits comments (an RTF editor); empty for the component's default.
    std::wstring CommentEditor;
    // Password of protected database files; empty for plain files. Never shown or logged.
    std::wstring DatabasePassword;
    // Atmospheric pressure in Pa, added to gauge pressures by the unit conversion.
    double AtmosphericPressure = 101325.0;
};

// The path of the settings file, or empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsFilePath();

// Reads the settings; a missing file, a missing key or a value that is not a positive pressure
// leaves the default.
CHostSettings LoadSettings(const std::string& path);

// Writes the three keys in place of their old lines (the others stay as they were), through a
// new file of mode 0600 that replaces the old one, in a folder made with mode 0700 when missing.
// On failure answers false and puts the reason into `error` (never a value of the file).
bool SaveSettings(const std::string& path, const CHostSettings& settings, std::string& error);

// The pressure as written into the file: shortest text that reads back to the same value.
std::string FormatPressure(double pascal);
// A positive, finite pressure, or false.
bool ParsePressure(const std::string& text, double& pascal);

} // namespace intake::host
