#include "HostSettings.h"

#include "platform/os/Settings.h"
#include "platform/os/Text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace intake::host {
namespace {

constexpr char kCommentEditor[] = "CommentEditor=";
constexpr char kDatabasePassword[] = "DatabasePassword=";
constexpr char kAtmosphericPressure[] = "AtmosphericPressure=";

bool StartsWith(const std::string& line, const char* key) {
    return line.rfind(key, 0) == 0;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Makes every missing folder of `folder` with mode 0700.
bool MakeFolders(const std::string& folder, std::string& error) {
    std::string path;
    size_t from = 0;
    while (from <= folder.size()) {
        const size_t slash = folder.find('/', from);
        path = folder.substr(0, slash);
        from = slash == std::string::npos ? folder.size() + 1 : slash + 1;
        if (path.empty()) {
            continue;
        }
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "Cannot create the folder " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string SettingsFilePath() {
    return intake::SettingsFilePath();
}

std::string FormatPressure(double pascal) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, pascal);
    return std::string(text, result.ptr);
}

bool ParsePressure(const std::string& text, double& pascal) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value <= 0) {
        return false;
    }
    pascal = value;
    return true;
}

CHostSettings LoadSettings(const std::string& path) {
    CHostSettings settings;
    for (const std::string& line : ReadLines(path)) {
        if (StartsWith(line, kCommentEditor)) {
            settings.CommentEditor = FromUtf8(line.substr(std::strlen(kCommentEditor)));
        } else if (StartsWith(line, kDatabasePassword)) {
            settings.DatabasePassword = FromUtf8(line.substr(std::strlen(kDatabasePassword)));
        } else if (StartsWith(line, kAtmosphericPressure)) {
            ParsePressure(line.substr(std::strlen(kAtmosphericPressure)),
                          settings.AtmosphericPressure);
        }
    }
    return settings;
}

bool SaveSettings(const std::string& path, const CHostSettings& settings, std::string& error) {
    const std::wstring* texts[] = {&settings.CommentEditor, &settings.DatabasePassword};
    for (const std::wstring* text : texts) {
        if (text->find_first_of(L"\r\n") != std::wstring::npos) {
            error = "A setting cannot hold a line break.";
            return false;
        }
    }
    const size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos) {
        error = "There is no folder for the settings file.";
        return false;
    }
    if (!MakeFolders(path.substr(0, slash), error)) {
        return false;
    }

    const std::string values[] = {
        kCommentEditor + ToUtf8(settings.CommentEditor),
        kDatabasePassword + ToUtf8(settings.DatabasePassword),
        kAtmosphericPressure + FormatPressure(settings.AtmosphericPressure),
    };
    const char* keys[] = {kCommentEditor, kDatabasePassword, kAtmosphericPressure};
    bool written[3] = {false, false, false};
    std::string text;
    for (const std::string& line : ReadLines(path)) {
        bool known = false;
        for (int k = 0; k < 3; ++k) {
            if (StartsWith(line, keys[k])) {
                known = true;
                if (!written[k]) { // a repeated key goes: the first one is the one read
                    text += values[k] + "\n";
                    written[k] = true;
                }
            }
        }
        if (!known) {
            text += line + "\n";
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!written[k]) {
            text += values[k] + "\n";
        }
    }

    // The new file is private from its first byte; the rename replaces the old one at once.
    const std::string part = path + ".part";
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "Cannot write " + part + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!ok || ::rename(part.c_str(), path.c_str()) != 0) {
        error = "Cannot write " + path + ": " + std::strerror(ok ? errno : saved);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

} // namespace intake::host
