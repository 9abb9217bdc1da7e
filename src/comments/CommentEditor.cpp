#include "comments/CommentEditor.h"

#include "intake/Files.h"
#include "intake/Settings.h"
#include "intake/Text.h"
#include "platform/ui/WaitNote.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kPasswordVariable[] = "INTAKE_DATABASE_PASSWORD";

constexpr wchar_t kDefaultEditor[] = L"abiword";

std::vector<std::wstring> EditorWords() {
    // A variable that is set but holds only blanks gives no words, so the choice falls through to
    // the settings file and then to the default. The result therefore has at least one word.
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
    // Kept apart from the word's length so that an empty pair of quotes still counts as a word.
    bool inWord = false;
    bool quoted = false;
    for (wchar_t c : setting) {
        if (c == L'"') {
            // Quotes toggle and are dropped, even in mid-word: "/opt/my ed/run" -x gives the two
            // words /opt/my ed/run and -x. An unclosed quote runs to the end of the setting.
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

intake::CProgramEnd RunCommentEditor(const intake::CIntakeContext& ctx,
                                     const std::vector<std::wstring>& command) {
    intake::CProgram editor(command, {kPasswordVariable});
    if (!editor.Started()) {
        return editor.Wait();
    }
    intake::CProgramEnd end;
    intake::ui::WaitShowingNote(ctx.Backend(), EditingNote(command.empty() ? L"" : command.front()),
                                [&] { end = editor.Wait(); });
    return end;
}

std::wstring EditingNote(const std::wstring& program) {
    // Only the part after the last slash is shown: /usr/bin/abiword gives abiword.
    const size_t slash = program.find_last_of(L'/');
    return L"Editing the comment in " +
           (slash == std::wstring::npos ? program : program.substr(slash + 1)) + L"\u2026";
}

std::wstring EditorFailureText(const std::wstring& program, const intake::CProgramEnd& end) {
    const std::wstring editor = L"The comment editor \"" + program + L"\"";
    switch (end.How) {
    case intake::CProgramEnd::Kind::NotStarted:
        return L"Cannot start the comment editor \"" + program + L"\": " +
               intake::FromUtf8(std::strerror(end.Code)) +
               L".\nThe editor is set by CommentEditor= in the settings file or by the "
               L"environment variable INTAKE_COMMENT_EDITOR.";
    case intake::CProgramEnd::Kind::Exited:
        if (end.Code == 0) {
            return {};
        }
        return editor + L" ended with exit status " + std::to_wstring(end.Code) +
               L". The comment was not changed.";
    case intake::CProgramEnd::Kind::Signalled:
        break;
    }
    return editor + L" was ended by signal " + std::to_wstring(end.Code) + L" (" +
           intake::FromUtf8(::strsignal(end.Code)) + L"). The comment was not changed.";
}
