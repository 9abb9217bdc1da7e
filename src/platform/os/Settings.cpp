#include "platform/os/Settings.h"

#include "platform/os/Text.h"

#include <cstdlib>
#include <fstream>

namespace intake {

std::string SettingsFilePath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/intake/intake.conf";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.config/intake/intake.conf";
    }
    return {};
}

std::wstring ReadSetting(std::string_view key) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return {};
    }
    std::ifstream file(path);
    const std::string prefix = std::string(key) + "=";
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(prefix, 0) == 0) {
            return FromUtf8(line.substr(prefix.size()));
        }
    }
    return {};
}

} // namespace intake
