/*
 * Converts wide text to and from UTF-8, and to and from a form with one byte per character. Each
 * wide character is taken as a whole code point, so surrogate pairs are not joined. Input that
 * can't be converted does not stop the work: a substitute character, U+FFFD or '?', takes its
 * place.
 */
#include "intake/Text.h"

namespace intake {

namespace {

// Surrogates and values above 0x10FFFF have no valid UTF-8 form and become U+FFFD, which takes
// three bytes.
char32_t CodePoint(wchar_t wc) {
    const auto c = static_cast<char32_t>(wc);
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
}

size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

// Measured first, then written in place: SQL texts and record values pass through here on
// every statement.
std::string ToUtf8(std::wstring_view text) {
    size_t size = 0;
    for (wchar_t wc : text) {
        size += Utf8Length(CodePoint(wc));
    }
    std::string out(size, '\0');
    char* at = out.data();
    for (wchar_t wc : text) {
        // Has to go through the same two helpers as the measuring loop, or the writes would not
        // match the size of out.
        const char32_t c = CodePoint(wc);
        switch (Utf8Length(c)) {
        case 1:
            *at++ = static_cast<char>(c);
            break;
        // U+00E9 becomes C3 A9: its top bits, 3, go into the first byte and its low six bits,
        // 0x29, into the second.
        case 2:
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            break;
        case 3:
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            break;
        default:
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
            break;
        }
    }
    return out;
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    // Each step uses at least one byte per character written, so this is enough room.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead byte, or a byte from 0xF8 up.
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        // Keeps the reads below inside the text. A sequence that would run past the end gives one
        // U+FFFD, and decoding stops.
        if (i + extra >= text.size()) {
            out.push_back(L'\xFFFD');
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(L'\xFFFD');
            // Only the lead byte is skipped, so the bytes after it are decoded afresh: C3 41 42
            // gives U+FFFD, "A", "B".
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += extra + 1;
    }
    return out;
}

// Codes up to 0xFF keep their value as one byte; others, such as U+20AC, stay '?'. The length in
// characters does not change.
std::string WideToAnsi(std::wstring_view text) {
    std::string out(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned long>(text[i]) <= 0xFF) {
            out[i] = static_cast<char>(static_cast<unsigned char>(text[i]));
        }
    }
    return out;
}

std::wstring AnsiToWide(std::string_view text) {
    std::wstring out(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the step through unsigned char, a byte from 0x80 up would turn negative where
        // char is signed.
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    }
    return out;
}

} // namespace intake
