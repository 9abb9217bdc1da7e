#include "intake/Text.h"

#include "platform/os/Utf8Assign.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Each length of encoding, and what cannot be encoded (a lone surrogate, beyond U+10FFFF),
// which becomes U+FFFD.
TEST(Text, ToUtf8EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
    // Literals are split after an escape such as \xB0 because a following C would be read as
    // another hex digit.
    const struct {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"Step 1", "Step 1"},
        {L"35 \u00B0C", "35 \xC2\xB0"
                        "C"},
        {L"\u20AC\u0416", "\xE2\x82\xAC\xD0\x96"},
        {L"\U0001F642!", "\xF0\x9F\x99\x82!"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"a", "\xEF\xBF\xBD"
                                                               "a"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD"},
        {std::wstring(L"nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake::ToUtf8(c.wide), c.utf8);
        // Replacement loses the original character, so these cases cannot be converted back.
        if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(intake::FromUtf8(c.utf8), c.wide);
        }
    }
}

} // namespace

namespace {

// Every length of sequence at its edges, and what is not UTF-8: each longest start of a
// sequence that breaks off becomes one U+FFFD, and what follows it is kept.
TEST(Text, FromUtf8DecodesEveryLengthAndReplacesWhatIsNotUtf8) {
    const std::wstring bad(1, L'\xFFFD');
    const struct {
        const char* name;
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"empty", "", L""},
        {"ascii with a nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", L"\u0080\u07FF"},
        {"three bytes, lowest and highest", "\xE0\xA0\x80\xEF\xBF\xBF", L"\u0800\uFFFF"},
        {"three bytes around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", L"\uD7FF\uE000"},
        {"four bytes, lowest and highest", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         L"\U00010000\U0010FFFF"},
        {"a lone continuation byte", "a\x80z", L"a" + bad + L"z"},
        {"overlong two bytes", "\xC0\xAF!", bad + bad + L"!"},
        {"overlong three bytes", "\xE0\x80\xAF", bad + bad + bad},
        {"an encoded surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"no lead byte at all", "\xF5\xFF", bad + bad},
        {"cut short by the end", "ok\xE2\x82", L"ok" + bad},
        {"cut short by a letter",
         "\xE2\x82"
         "A\xF0\x9F"
         "B",
         bad + L"A" + bad + L"B"},
        {"a lead byte before a lead byte", "\xC3\xC3\xA9", bad + L"\u00E9"},
        // The ASCII lead is read eight bytes at a time: non-ASCII at and around its edges.
        {"ascii of eight then two bytes", "NITROGEN\xC3\xA9", L"NITROGEN\u00E9"},
        {"ascii of seven then two bytes", "NITROGE\xC3\xA9", L"NITROGE\u00E9"},
        {"ascii of nine then a bad byte", "NITROGENS\xFF!", L"NITROGENS" + bad + L"!"},
        {"ascii of sixteen then more",
         "0123456789ABCDEF\xE2\x82\xAC"
         "9",
         L"0123456789ABCDEF\u20AC9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intake::FromUtf8(c.utf8), c.wide);
        // Decoding into a text that held more, or less, reuses it and gives the same.
        std::wstring reused(40, L'x');
        intake::AssignFromUtf8(reused, c.utf8);
        EXPECT_EQ(reused, c.wide);
        std::wstring grown = L"y";
        intake::AssignFromUtf8(grown, c.utf8);
        EXPECT_EQ(grown, c.wide);
    }
}

} // namespace
