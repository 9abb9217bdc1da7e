#pragma once

#include <cstdint>
#include <string>

// Where the host keeps and finds its files.

namespace intake::host {

// The sample project of the user: $XDG_DATA_HOME/intake/sample (~/.local/share/intake/sample).
std::wstring SampleProjectFolder();

// A private folder (mode 0700) for the component's temporary files, such as the comment file of
// the external editor: $XDG_CACHE_HOME/intake/work (~/.cache/intake/work). Made when missing;
// ends with a slash, since the component appends file names to it. Empty when it cannot be made.
std::wstring WorkFolder();

// The help pages shipped with the host: "help" beside the program (build tree), else
// ../share/intake/help from the program's folder (installed). Empty when neither exists.
std::wstring FindHelpFolder(const std::wstring& programFolder);

// The page of `topic` for the help file the component names (the help folder, a backslash and
// the manual's file name): topic-<topic>.html in that folder, or its index.html when the topic
// has no page. Empty when the folder has neither.
std::wstring HelpPagePath(const std::wstring& helpFile, int32_t topic);

// Where the host remembers its window and the last project:
// $XDG_CONFIG_HOME/intake/intake-host-state.conf (~/.config/intake/intake-host-state.conf).
std::wstring WindowStatePath();

// Makes `folder` and its missing parents with mode 0700. False when it cannot.
bool MakePrivateFolder(const std::wstring& folder);

} // namespace intake::host
