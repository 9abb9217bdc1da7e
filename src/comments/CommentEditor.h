#pragma once

#include <string>
#include <vector>

// The external rich-text editor of "Edit Comment". The setting is a program and its arguments;
// the file to edit is passed after them as one more argument. It comes from the environment
// variable INTAKE_COMMENT_EDITOR, else from the line "CommentEditor=" of the settings file
// ($XDG_CONFIG_HOME/intake/intake.conf, ~/.config/... without XDG_CONFIG_HOME), else it is
// "abiword". Words are separated by blanks; double quotes keep blanks inside a word. The
// program is run directly (no shell), so neither the setting's words nor the file's path can
// change what else runs.

inline constexpr wchar_t kCommentEditFileName[] = L"ZELNCommentEdit.rtf";

// The editor's argument vector for `file`: the setting's words, then the file.
std::vector<std::wstring> CommentEditorCommand(const std::wstring& file);

// Splits a setting into words as described above.
std::vector<std::wstring> SplitCommandWords(const std::wstring& setting);

// Runs the editor on `file` and waits for its end. False when it could not be started, with
// the operating system's error number in `error`.
bool RunCommentEditor(const std::wstring& file, int& error);
