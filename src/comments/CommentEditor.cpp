#include "comments/CommentEditor.h"

#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "platform/os/Text.h"

#include <cstdlib>

namespace {

constexpr wchar_t kDefaultEditor[] = L"abiword";

std::vector<std::wstring> EditorWords() {
    if (const char* env = std::getenv("INTAKE_COMMENT_EDITOR")) {
        std::vector<std::wstring> words = SplitCommandWords(intake::FromUtf8(env));
        if (!words.empty()) {
            return words;
        }
    }
    std::vector<std::wstring> words = SplitCommandWords(intake::ReadSetting("CommentEditor"));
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
