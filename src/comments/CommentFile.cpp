/*
 * Converts between a comment's RTF and the bytes of the file the external editor works on.
 * Outgoing RTF is narrowed to 8-bit, with a small empty document standing in for an empty comment.
 * Incoming bytes are tested in a fixed order, UTF-16 mark, RTF, UTF-8, then Latin-1, and whatever
 * is not RTF is decoded to wide text and rebuilt as RTF with escapes.
 */
#include "comments/CommentFile.h"

#include "intake/Text.h"

#include <cstdint>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Leaves the outer group open, so each user must append the closing brace. The final blank ends
// the \fs20 control word and is not shown as text.
constexpr wchar_t kRtfHead[] =
    L"{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Sans;}}"
    L"\\pard\\f0\\fs20 ";

std::string_view WithoutByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    return bytes;
}

bool IsRtf(std::string_view bytes) {
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && bytes.substr(start, 5) == "{\\rtf";
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the file is rejected before it is read.
        if (i + extra >= bytes.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms show only in the decoded value: E0 80 80 gives 0, below the 0x800 that
        // three bytes must reach.
        if ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (extra == 3 && (c < 0x10000 || c > 0x10FFFF))) {
            return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Text with a UTF-16 byte-order mark (either byte order) as wide text; pairs of surrogates
// become one character, a lone one stays as it is. False without the mark.
bool FromUtf16(std::string_view bytes, std::wstring& text) {
    const bool little = bytes.substr(0, 2) == "\xFF\xFE";
    if (!little && bytes.substr(0, 2) != "\xFE\xFF") {
        return false;
    }
    text.clear();
    // Starts after the two mark bytes; an odd byte at the end is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        const char32_t unit = (static_cast<char32_t>(hi) << 8) | lo;
        if (unit >= 0xDC00 && unit <= 0xDFFF && !text.empty() &&
            static_cast<char32_t>(text.back()) >= 0xD800 &&
            static_cast<char32_t>(text.back()) <= 0xDBFF) {
            const char32_t high = static_cast<char32_t>(text.back());
            // Joins the pair in place, which needs a wchar_t wider than 16 bits: D83D then DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            text.back() = static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        } else {
            text.push_back(static_cast<wchar_t>(unit));
        }
    }
    return true;
}

void AppendUnicodeEscape(std::wstring& rtf, char32_t c) {
    // \uN takes a signed 16-bit number; '?' is the one character a reader without Unicode shows.
    const auto unit = static_cast<int16_t>(static_cast<uint16_t>(c));
    rtf += L"\\u" + std::to_wstring(unit) + L"?";
}

void AppendEscaped(std::wstring& rtf, char32_t c) {
    constexpr wchar_t kHex[] = L"0123456789abcdef";
    if (c >= 0xA0 && c <= 0xFF) {
        rtf += L"\\'";
        rtf += kHex[c >> 4];
        rtf += kHex[c & 15];
    } else if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        AppendUnicodeEscape(rtf, 0xD800 + (v >> 10));
        AppendUnicodeEscape(rtf, 0xDC00 + (v & 0x3FF));
    } else {
        AppendUnicodeEscape(rtf, c);
    }
}

} // namespace

std::string CommentFileContents(const std::wstring& rtf) {
    if (rtf.empty()) {
        return intake::WideToAnsi(std::wstring(kRtfHead) + L"\\par\n}\n");
    }
    return intake::WideToAnsi(rtf);
}

std::wstring CommentFromEditorFile(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    // Must come before the other tests: a UTF-16 mark is not valid UTF-8, so such a file would
    // otherwise be read as Latin-1.
    if (std::wstring text; FromUtf16(bytes, text)) {
        return PlainTextToRtf(text);
    }
    const std::string_view content = WithoutByteOrderMark(bytes);
    if (IsRtf(content)) {
        return intake::AnsiToWide(content);
    }
    return PlainTextToRtf(IsUtf8(content) ? intake::FromUtf8(content)
                                          : intake::AnsiToWide(content));
}

std::wstring PlainTextToRtf(std::wstring_view text) {
    std::wstring rtf = kRtfHead;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        if (c == L'\r' || c == L'\n') {
            // CR LF is one line break; a CR or LF alone also counts as one.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
            rtf += L"\\par\n";
        } else if (c == L'\t') {
            // The blank ends the control word; without it, following letters would be read as part
            // of its name.
            rtf += L"\\tab ";
        } else if (c == L'\\' || c == L'{' || c == L'}') {
            rtf += L'\\';
            rtf += static_cast<wchar_t>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            rtf += static_cast<wchar_t>(c);
        } else if (c >= 0x80) {
            AppendEscaped(rtf, c);
        }
        // Other control characters have no place in a comment and are left out.
    }
    rtf += L"}";
    return rtf;
}
