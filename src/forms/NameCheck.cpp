/*
 * Removes forbidden characters from a name and builds the message from the same character table,
 * so a change to the table reaches both the check and the text shown.
 */
#include "forms/NameCheck.h"

#include "intake/ui/MessageBox.h"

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

bool RemoveInvalidNameChars(std::wstring& name) {
    size_t at = name.find_first_of(kInvalidNameChars);
    if (at == std::wstring::npos) {
        return false;
    }
    // Each erase shifts the rest left, so the search is repeated: "a:b?c" becomes "ab?c", then
    // "abc". The message follows the loop and appears once, however many characters went.
    while (at != std::wstring::npos) {
        name.erase(at, 1);
        at = name.find_first_of(kInvalidNameChars);
    }
    intake::ui::ShowMessage(InvalidNameMessage(), intake::ui::MessageStyle::Plain);
    return true;
}
