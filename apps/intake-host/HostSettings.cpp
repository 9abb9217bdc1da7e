#include "HostSettings.h"

#include "intake/Secrets.h"
#include "intake/Settings.h"
#include "intake/Text.h"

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

// The order matters: SaveSettings indexes this table together with its values, keep and written
// arrays, so a new key needs an entry in each of them and a change to the loops' limit of 3.
constexpr const char* kKeys[] = {"CommentEditor", "DatabasePassword", "AtmosphericPressure"};

// The key of a settings line as the reader sees it, or empty.
std::string KeyOf(const std::string& line) {
    const auto values = ParseSettings(line);
    return values.empty() ? std::string() : values.begin()->first;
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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Makes every missing folder of `folder` with mode 0700.
bool MakeFolders(const std::string& folder, std::string& error) {
    std::string path;
    size_t from = 0;
    // For /a/b the passes give an empty path, which is skipped, then /a, then /a/b. After the last
    // part, from is set past the end to stop the loop.
    while (from <= folder.size()) {
        const size_t slash = folder.find('/', from);
        path = folder.substr(0, slash);
        from = slash == std::string::npos ? folder.size() + 1 : slash + 1;
        if (path.empty()) {
            continue;
        }
        // EEXIST is the normal case for the upper folders, which keep the mode they have.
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
        // write may accept only part of the text, so the loop goes on from what is done; a call
        // interrupted by a signal is simply repeated.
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
    // to_chars gives the shortest text that reads back as the same double, whatever the locale:
    // 101325 stays "101325", while 100000 becomes "1e+05". It writes no terminating zero, hence
    // the string built from the range.
    const auto result = std::to_chars(text, text + sizeof text, pascal);
    return std::string(text, result.ptr);
}

bool ParsePressure(const std::string& text, double& pascal) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be a finite number above zero, so "101325 Pa" fails because ptr stops
    // before the end. The output is left unchanged on failure, which lets LoadSettings keep its
    // default.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value <= 0) {
        return false;
    }
    pascal = value;
    return true;
}

CHostSettings LoadSettings(const std::string& path) {
    MakePrivate(FolderOf(path));
    MakePrivate(path);
    auto values = ReadSettingsFile(path);
    const auto value = [&](const char* key, bool& fromEnvironment) {
        // A variable that is set but empty still wins over the file, because only a null result
        // counts as unset.
        if (const char* env = std::getenv(SettingVariable(key))) {
            fromEnvironment = true;
            return FromUtf8(env);
        }
        const auto found = values.find(key);
        return found == values.end() ? std::wstring() : FromUtf8(found->second);
    };
    CHostSettings settings;
    settings.CommentEditor = value("CommentEditor", settings.CommentEditorFromEnvironment);
    settings.DatabasePassword = value("DatabasePassword", settings.DatabasePasswordFromEnvironment);
    if (const auto found = values.find("AtmosphericPressure"); found != values.end()) {
        std::string pressure = found->second;
        // ParsePressure rejects trailing characters, so blanks at the end are cut first. For text
        // made of blanks only, npos + 1 is 0 and everything is erased; the parse then fails and
        // the default stays.
        pressure.erase(pressure.find_last_not_of(" \t") + 1);
        ParsePressure(pressure, settings.AtmosphericPressure);
    }
    // Must come after the last lookup, since it wipes the texts the settings were read from.
    for (auto& entry : values) {
        WipeSecret(entry.second);
    }
    return settings;
}

bool SaveSettings(const std::string& path, const CHostSettings& settings, std::string& error) {
    const std::wstring* texts[] = {&settings.CommentEditor, &settings.DatabasePassword.Text()};
    for (const std::wstring* text : texts) {
        if (text->find_first_of(L"\r\n") != std::wstring::npos) {
            error = "A setting cannot hold a line break.";
            return false;
        }
        if (!text->empty() && (text->front() == L' ' || text->front() == L'\t')) {
            error = "A setting cannot begin with a blank.";
            return false;
        }
    }
    const std::string folder = FolderOf(path);
    if (path.empty() || folder.empty()) {
        error = "There is no folder for the settings file.";
        return false;
    }
    if (!MakeFolders(folder, error)) {
        return false;
    }
    MakePrivate(folder);

    std::string values[] = {
        ToUtf8(settings.CommentEditor),
        ToUtf8(settings.DatabasePassword.Text()),
        FormatPressure(settings.AtmosphericPressure),
    };
    // A value from the environment leaves the file's own lines of its key alone.
    const bool keep[] = {settings.CommentEditorFromEnvironment,
                         settings.DatabasePasswordFromEnvironment, false};
    bool written[3] = {false, false, false};
    std::string text;
    std::vector<std::string> lines = ReadLines(path);
    for (std::string& line : lines) {
        const std::string key = KeyOf(line);
        int known = -1;
        for (int k = 0; k < 3; ++k) {
            if (key == kKeys[k] && !keep[k]) {
                known = k;
            }
        }
        if (known < 0) {
            text += line + "\n";
        } else if (!written[known]) { // one line per key, where its first line was
            text += std::string(kKeys[known]) + "=" + values[known] + "\n";
            written[known] = true;
        }
        WipeSecret(line);
    }
    for (int k = 0; k < 3; ++k) {
        if (!written[k] && !keep[k]) {
            text += std::string(kKeys[k]) + "=" + values[k] + "\n";
        }
        WipeSecret(values[k]);
    }

    // The new file is private from its first byte; the rename replaces the old one at once.
    const std::string part = path + ".part";
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        WipeSecret(text);
        error = "Cannot write " + part + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    WipeSecret(text);
    if (!ok || ::rename(part.c_str(), path.c_str()) != 0) {
        error = "Cannot write " + path + ": " + std::strerror(ok ? errno : saved);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

std::wstring ProgramWord(const std::wstring& path) {
    if (path.find(L'"') != std::wstring::npos) {
        return {};
    }
    if (path.find_first_of(L" \t") != std::wstring::npos) {
        return L"\"" + path + L"\"";
    }
    return path;
}

} // namespace intake::host
