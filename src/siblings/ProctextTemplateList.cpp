/*
 * Turns the project directory into the path of its template list and parses that file line by
 * line, splitting each line at its first TAB.
 */
#include "siblings/ProctextTemplateList.h"

#include "intake/Text.h"

#include <fstream>

namespace {

// Carriage return is trimmed too, so a file with Windows line ends leaves none on the name or
// path.
std::wstring Trimmed(const std::wstring& text) {
    const auto first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::wstring ProctextTemplateListPath(const std::wstring& projectDirectory) {
    if (projectDirectory.empty()) {
        return {};
    }
    // A separator is added only where the directory does not already end in one, of either kind.
    const wchar_t last = projectDirectory.back();
    const bool separated = last == L'/' || last == L'\\';
    return projectDirectory + (separated ? L"" : L"/") + kProctextTemplateListFile;
}

std::vector<CProctextTemplate> ReadProctextTemplates(const std::wstring& listFile) {
    std::vector<CProctextTemplate> templates;
    if (listFile.empty()) {
        return templates;
    }
    std::ifstream in(intake::ToUtf8(listFile));
    std::string line;
    while (std::getline(in, line)) {
        const std::wstring text = intake::FromUtf8(line);
        const auto tab = text.find(L'\t');
        CProctextTemplate entry;
        // Without a TAB, find gives npos and substr takes the whole line as the name, leaving the
        // path empty.
        entry.name = Trimmed(text.substr(0, tab));
        if (tab != std::wstring::npos) {
            entry.path = Trimmed(text.substr(tab + 1));
        }
        if (!entry.name.empty()) {
            templates.push_back(std::move(entry));
        }
    }
    return templates;
}
