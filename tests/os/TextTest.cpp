/*
 * Checks the conversion from wide text to UTF-8 against a table of exact bytes, and the way back
 * wherever nothing was replaced.
 */
#include "intake/Text.h"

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
