/*
 * Works out where the host's files live, from the user's XDG folders, the program's folder and the
 * help file name. The path functions answer an empty string when they have nothing to offer, so
 * callers must test for that before appending to the result. WorkFolder creates its folder through
 * MakePrivateFolder, while the help lookups only test what exists.
 */
#include "HostPaths.h"

#include "intake/Settings.h"
#include "intake/Text.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace intake::host {
namespace {

namespace fs = std::filesystem;

// $<variable>, else $HOME/<fallback>, else empty; a relative folder is ignored.
std::wstring UserFolder(const char* variable, const char* fallback) {
    return FromUtf8(XdgFolder(variable, fallback));
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    // The error code overload does not throw: a path that is missing or cannot be examined counts
    // as no folder.
    return fs::is_directory(path, error);
}

} // namespace

std::wstring WindowStatePath() {
    const std::wstring config = UserFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::wstring() : config + L"/intake/intake-host-state.conf";
}

bool MakePrivateFolder(const std::wstring& folder) {
    std::error_code error;
    const fs::path path(ToUtf8(folder));
    fs::path partial;
    // Grows the path one part at a time: /, /home, /home/a and so on. Folders that already exist
    // keep their mode; only those made here are narrowed to the owner.
    for (const fs::path& part : path) {
        partial /= part;
        if (!fs::exists(partial, error)) {
            if (!fs::create_directory(partial, error)) {
                return false;
            }
            fs::permissions(partial, fs::perms::owner_all, fs::perm_options::replace, error);
        }
    }
    return IsFolder(path);
}

std::wstring SampleProjectFolder() {
    const std::wstring data = UserFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? std::wstring() : data + L"/intake/sample";
}

std::wstring WorkFolder() {
    const std::wstring cache = UserFolder("XDG_CACHE_HOME", ".cache");
    if (cache.empty()) {
        return {};
    }
    const std::wstring folder = cache + L"/intake/work";
    if (!MakePrivateFolder(folder)) {
        return {};
    }
    MakePrivate(ToUtf8(folder)); // one made earlier with a wider mode is closed too
    return folder + L"/";
}

std::wstring FindHelpFolder(const std::wstring& programFolder) {
    const fs::path program(ToUtf8(programFolder));
    // For /usr/bin the candidates are /usr/bin/help and /usr/share/intake/help. The folder must
    // come without a trailing slash, or parent_path would only strip that slash.
    for (const fs::path& candidate :
         {program / "help", program.parent_path() / "share" / "intake" / "help"}) {
        if (IsFolder(candidate)) {
            return FromUtf8(candidate.lexically_normal().string());
        }
    }
    return {};
}

std::wstring HelpPagePath(const std::wstring& helpFile, int32_t topic) {
    // Either separator ends the folder, since the component joins with a backslash:
    // /opt/help\manual and topic 12 give /opt/help/topic-12.html, then /opt/help/index.html.
    const size_t cut = helpFile.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? L"." : helpFile.substr(0, cut);
    std::error_code error;
    for (const std::wstring& name :
         {L"topic-" + std::to_wstring(topic) + L".html", std::wstring(L"index.html")}) {
        const std::wstring page = folder + L"/" + name;
        if (fs::is_regular_file(fs::path(ToUtf8(page)), error)) {
            return page;
        }
    }
    return {};
}

} // namespace intake::host
