#pragma once

#include <string>
#include <string_view>

namespace intake {

// Simple (one character to one character) case folding over the whole of Unicode, the same in
// every process whatever its locale: ASCII and Latin-1 by rule, the rest by the Unicode tables of
// the C library's "C.UTF-8" locale, held as a locale object of its own (the process locale is
// never consulted). Where that locale is missing, only Latin-1 folds.
wchar_t FoldCase(wchar_t c);

// A copy with every character folded.
std::wstring FoldCase(std::wstring_view text);

// Whether two texts are equal once folded.
bool EqualsFolded(std::wstring_view a, std::wstring_view b);

} // namespace intake
