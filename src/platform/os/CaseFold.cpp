#include "platform/os/CaseFold.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace intake {
namespace {

// A locale handle made once and never changed; freed at exit with the process.
locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

} // namespace

wchar_t FoldCase(wchar_t c) {
    if (c < 0x80) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
    }
    if (c < 0x100) {
        // Latin-1 capitals, except the multiplication sign.
        return c >= 0xC0 && c <= 0xDE && c != 0xD7 ? static_cast<wchar_t>(c + 0x20) : c;
    }
    const locale_t locale = UnicodeLocale();
    return locale ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

std::wstring FoldCase(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) {
        c = FoldCase(c);
    }
    return out;
}

bool EqualsFolded(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace intake
