#include "comments/CommentEditor.h"

#include "platform/os/Files.h"
#include "platform/os/Text.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr wchar_t kDefaultEditor[] = L"abiword";

// The "CommentEditor=" line of the settings file that also holds the database password.
std::wstring SettingsFileEditor() {
    std::string folder;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    std::ifstream file(folder + "/intake/intake.conf");
    const std::string key = "CommentEditor=";
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(key, 0) == 0) {
            return intake::FromUtf8(line.substr(key.size()));
        }
    }
    return {};
}

std::vector<std::wstring> EditorWords() {
    if (const char* env = std::getenv("INTAKE_COMMENT_EDITOR")) {
        std::vector<std::wstring> words = SplitCommandWords(intake::FromUtf8(env));
        if (!words.empty()) {
            return words;
        }
    }
    std::vector<std::wstring> words = SplitCommandWords(SettingsFileEditor());
    if (!words.empty()) {
        return words;
    }
    return {kDefaultEditor};
}

} // namespace

std::vector<std::wstring> SplitCommandWords(const std::wstring& setting) {
    std::vector<std::wstring> words;
    std::wstring word;
    bool inWord = false;
    bool quoted = false;
    for (wchar_t c : setting) {
        if (c == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == L' ' || c == L'\t')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::wstring> CommentEditorCommand(const std::wstring& file) {
    std::vector<std::wstring> argv = EditorWords();
    argv.push_back(file);
    return argv;
}

bool RunCommentEditor(const std::wstring& file, int& error) {
    error = 0;
    return intake::RunAndWait(CommentEditorCommand(file), error) != -1;
}
