#include "forms/NameCheck.h"

#include "intake/ui/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/TextCompare.h"

#include <cwctype>

const wchar_t kInvalidNameChars[] = L"\\/:*?\"<>|'";

std::wstring InvalidNameMessage() {
    std::wstring characters;
    for (const wchar_t* c = kInvalidNameChars; *c != L'\0'; ++c) {
        if (!characters.empty()) {
            characters += L' ';
        }
        characters += *c;
    }
    return L"Names cannot contain any of the following\ncharacters:  " + characters +
           L"\nPlease enter a new name.";
}

bool RemoveInvalidNameChars(const intake::CIntakeContext& ctx, std::wstring& name) {
    size_t at = name.find_first_of(kInvalidNameChars);
    if (at == std::wstring::npos) {
        return false;
    }
    while (at != std::wstring::npos) {
        name.erase(at, 1);
        at = name.find_first_of(kInvalidNameChars);
    }
    intake::ui::ShowMessage(ctx, InvalidNameMessage(), intake::ui::MessageStyle::Plain);
    return true;
}

std::wstring TrimName(const std::wstring& name) {
    size_t first = 0;
    size_t last = name.size();
    while (first < last && std::iswspace(static_cast<wint_t>(name[first]))) {
        ++first;
    }
    while (last > first && std::iswspace(static_cast<wint_t>(name[last - 1]))) {
        --last;
    }
    return name.substr(first, last - first);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return intake::ui::EqualsNoCase(TrimName(a), TrimName(b));
}

void DDX_Name(intake::ui::CDataExchange& dx, int32_t id, std::wstring& value) {
    const std::wstring before = value;
    intake::ui::DDX_Text(dx, id, value);
    if (dx.m_bSaveAndValidate && value != before) {
        value = TrimName(value);
    }
}

std::wstring NameClashText(const std::wstring& name, const std::wstring& version) {
    return L"In use: \"" + name + L"\" " + version;
}
