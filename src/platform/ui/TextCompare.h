#pragma once

#include <string_view>

// Case-insensitive comparison as the lists use it: letters of Latin-1 and beyond fold to lower
// case one character at a time, independent of the process locale.

namespace intake::ui {

wchar_t FoldCase(wchar_t c);
// Negative, zero or positive, like wcscmp.
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);

} // namespace intake::ui
