#pragma once

#include <string>
#include <vector>

// The operating-instructions templates of a project: a text file in the project directory, one
// template a line as name, a TAB, then the template's path. Blank lines and lines without a
// name are skipped.

struct CProctextTemplate {
    std::wstring name;
    std::wstring path;
};

inline constexpr wchar_t kProctextTemplateListFile[] = L"OperatingInstructionTemplates.txt";

// The list file of the project in `projectDirectory`; empty when there is no directory.
std::wstring ProctextTemplateListPath(const std::wstring& projectDirectory);

// The templates of the file in file order; none when it cannot be read.
std::vector<CProctextTemplate> ReadProctextTemplates(const std::wstring& listFile);
