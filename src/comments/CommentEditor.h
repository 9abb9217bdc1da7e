#pragma once

#include "intake/IntakeContext.h"
#include "platform/os/Program.h"

#include <string>
#include <vector>

// The external rich-text editor of "Edit Comment". The setting is a program and its arguments;
// the file to edit is passed after them as one more argument. It comes from the environment
// variable INTAKE_COMMENT_EDITOR, else from the line "CommentEditor=" of the settings file
// ($XDG_CONFIG_HOME/intake/intake.conf, ~/.config/... without XDG_CONFIG_HOME), else it is
// "abiword". Words are separated by blanks; double quotes keep blanks inside a word. The
// program is run directly (no shell), so neither the setting's words nor the file's path can
// change what else runs. It gets the standard descriptors only and the environment less
// INTAKE_DATABASE_PASSWORD.

inline constexpr wchar_t kCommentEditFileName[] = L"ZELNCommentEdit.rtf";

// The editor's argument vector for `file`: the setting's words, then the file.
std::vector<std::wstring> CommentEditorCommand(const std::wstring& file);

// Splits a setting into words as described above.
std::vector<std::wstring> SplitCommandWords(const std::wstring& setting);

// Runs the editor command and waits for its end while the form backend shows the note
// EditingNote (the windows stay painted).
intake::CProgramEnd RunCommentEditor(const intake::CIntakeContext& ctx,
                                     const std::vector<std::wstring>& command);

// "Editing the comment in <program>…", with the program's file name.
std::wstring EditingNote(const std::wstring& program);

// What the user is told when the editor could not be started or did not end well (a signal, an
// exit status other than 0); empty when it ended well.
std::wstring EditorFailureText(const std::wstring& program, const intake::CProgramEnd& end);
