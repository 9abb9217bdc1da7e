#include "intake/Text.h"

#include "platform/os/Utf8Assign.h"

#include <cstdint>
#include <cstring>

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

namespace {

// The byte range a continuation may take after a lead byte: the narrower ranges after E0, ED,
// F0 and F4 keep out overlong forms, surrogates and what lies beyond U+10FFFF.
struct CLead {
    int extra;
    unsigned char low, high; // of the first continuation byte
};

CLead LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) {
        return {1, 0x80, 0xBF};
    }
    if (b >= 0xE0 && b <= 0xEF) {
        return {2, static_cast<unsigned char>(b == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b == 0xED ? 0x9F : 0xBF)};
    }
    if (b >= 0xF0 && b <= 0xF4) {
        return {3, static_cast<unsigned char>(b == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0}; // a continuation byte, C0, C1 or F5 to FF: no character starts here
}

} // namespace

// One pass into storage of the text's byte length, which no decoding exceeds. What is not
// UTF-8 becomes U+FFFD, one for each longest start of a sequence that breaks off, and decoding
// goes on at the byte that broke it, so that nothing after a bad byte is lost.
void AssignFromUtf8(std::wstring& out, std::string_view text) {
    out.resize(text.size());
    wchar_t* const begin = out.data();
    wchar_t* at = begin;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = in + text.size();
    // The plain ASCII lead, most texts whole: checked eight bytes at a time and widened as it
    // is checked, then byte by byte up to the first byte that is not ASCII.
    const size_t size = text.size();
    size_t ascii = 0;
    for (; ascii + 8 <= size; ascii += 8) {
        uint64_t word;
        std::memcpy(&word, in + ascii, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            break;
        }
        for (size_t k = 0; k < 8; ++k) {
            at[ascii + k] = static_cast<wchar_t>(in[ascii + k]);
        }
    }
    for (; ascii < size && in[ascii] < 0x80; ++ascii) {
        at[ascii] = static_cast<wchar_t>(in[ascii]);
    }
    at += ascii;
    in += ascii;
    while (in < end) {
        const unsigned char b = *in;
        if (b < 0x80) {
            *at++ = static_cast<wchar_t>(b);
            ++in;
            continue;
        }
        const CLead lead = LeadOf(b);
        char32_t c = b & (0x3F >> lead.extra);
        const unsigned char* next = in + 1;
        bool whole = lead.extra > 0;
        for (int k = 0; k < lead.extra; ++k, ++next) {
            const unsigned char low = k == 0 ? lead.low : 0x80;
            const unsigned char high = k == 0 ? lead.high : 0xBF;
            if (next == end || *next < low || *next > high) {
                whole = false;
                break;
            }
            c = (c << 6) | (*next & 0x3F);
        }
        *at++ = whole ? static_cast<wchar_t>(c) : L'\xFFFD';
        in = lead.extra > 0 ? next : in + 1;
    }
    out.resize(static_cast<size_t>(at - begin));
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    AssignFromUtf8(out, text);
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
