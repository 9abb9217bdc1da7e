/*
 * Looks up settings in environment variables and in a file of "Key=value" lines. SettingValue
 * tries the variable that SettingVariable names for the key, then falls back to ReadSetting. That
 * one narrows the permissions of the file and its folder, parses the whole file anew on each call,
 * and wipes the parsed values once the wanted one is converted. A missing path, file or key gives
 * an empty string, not an error.
 */
#include "intake/Settings.h"

#include "intake/Secrets.h"
#include "intake/Text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace intake {
namespace {

constexpr char kBlanks[] = " \t\r";

// The result is a view into the caller's text. For " a b" first is 1 and the last non-blank is 3,
// so three characters are kept.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

std::string XdgFolder(const char* variable, const char* fallback) {
    // A relative path counts as unset, as the XDG rules ask, and the search moves on to HOME.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
        return value;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/" + fallback;
    }
    return {};
}

std::string SettingsFilePath() {
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : config + "/intake/intake.conf";
}

std::map<std::string, std::string> ParseSettings(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // On a last line without a newline end is npos, and substr then takes the rest.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Only the first '=' splits the line: "Key = a=b" gives "Key" and "a=b". Blanks at the end
        // of the value are kept.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = line.substr(equals + 1);
        // A value that is empty or all blanks makes the search return npos; min cuts that to the
        // size, leaving an empty value.
        value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
        if (!key.empty()) {
            // A later line replaces the value; the old text is wiped, it may be a secret.
            std::string& slot = values[std::string(key)];
            WipeSecret(slot);
            slot.assign(value);
        }
    }
    return values;
}

std::map<std::string, std::string> ReadSettingsFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened reads as empty text and so gives an empty map.
    std::string text{std::istreambuf_iterator<char>(file), {}};
    auto values = ParseSettings(text);
    WipeSecret(text);
    return values;
}

const char* SettingVariable(std::string_view key) {
    if (key == "DatabasePassword") {
        return "INTAKE_DATABASE_PASSWORD";
    }
    if (key == "CommentEditor") {
        return "INTAKE_COMMENT_EDITOR";
    }
    return nullptr;
}

std::wstring ReadSetting(std::string_view key) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return {};
    }
    // The file may hold the database password: keep it and its folder to their owner.
    MakePrivate(path.substr(0, path.rfind('/')));
    MakePrivate(path);
    auto values = ReadSettingsFile(path);
    const auto found = values.find(std::string(key));
    std::wstring value = found == values.end() ? std::wstring() : FromUtf8(found->second);
    // Must follow the conversion above, which reads one of these strings.
    for (auto& entry : values) {
        WipeSecret(entry.second);
    }
    return value;
}

std::wstring SettingValue(std::string_view key, bool* fromEnvironment) {
    const char* variable = SettingVariable(key);
    const char* env = variable != nullptr ? std::getenv(variable) : nullptr;
    if (fromEnvironment != nullptr) {
        *fromEnvironment = env != nullptr;
    }
    // A variable that is set but empty still wins over the file.
    return env != nullptr ? FromUtf8(env) : ReadSetting(key);
}

bool MakePrivate(const std::string& path) {
    struct stat status {};
    // lstat looks at the link itself. chmod would follow it and change the target, so links are
    // left alone.
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) {
        return true;
    }
    // 077 covers the rights of group and others: 0644 leaves 044 and is narrowed to 0600, while
    // 0600 passes untouched.
    if ((status.st_mode & 077) == 0) {
        return true;
    }
    // A folder needs the execute bit so that its owner can enter it.
    const mode_t mode = S_ISDIR(status.st_mode) ? 0700 : 0600;
    return ::chmod(path.c_str(), mode) == 0;
}

} // namespace intake
