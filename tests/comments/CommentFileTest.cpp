/*
 * Checks both directions between a stored comment and the file an outside editor works on.
 * CommentFileContents turns the comment into the bytes of the file, and CommentFromEditorFile
 * turns the saved bytes back into an RTF string. Bytes that are already RTF must come back
 * unchanged, while other text is decoded and wrapped in seven-bit RTF. Converted text is compared
 * through the RTF reader, so the tests pin what is shown and not the exact control words.
 */
#include "comments/CommentFile.h"

#include "comments/CommentCodec.h"
#include "intake/Text.h"
#include "platform/ui/RtfReader.h"

#include <gtest/gtest.h>

namespace {

std::wstring Shows(const std::wstring& rtf) {
    return intake::ui::ReadRtf(intake::WideToAnsi(rtf)).PlainText();
}

// The cast makes a negative wchar_t, possible where the type is signed, count as beyond 0x80
// instead of passing as a small value.
bool SevenBit(const std::wstring& text) {
    for (wchar_t c : text) {
        if (static_cast<unsigned>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(CommentFile, AnEmptyCommentGoesOutAsAnRtfDocumentWithoutText) {
    const std::string given = CommentFileContents(L"");
    EXPECT_EQ(given.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(intake::ui::ReadRtf(given).PlainText(), L"");
    EXPECT_EQ(CommentFileContents(L"{\\rtf1 Caf\u00e9}"), "{\\rtf1 Caf\xe9}");
}

TEST(CommentFile, PlainTextComesBackAsRtfThatShowsTheSameText) {
    // Literals are split after a hex escape when the next character is itself a hex digit: "\xB0C"
    // would be read as one escape. Inputs with zero bytes carry an explicit length, since a string
    // built from a plain literal ends at the first zero.
    const struct {
        const char* name;
        std::string saved;
        std::wstring shows;
    } cases[] = {
        {"RTF's own characters", "a\\b {c} d", L"a\\b {c} d"},
        {"tabs and every kind of line end", "a\tb\r\nc\rd\ne", L"a\tb\nc\nd\ne"},
        {"Latin-1 range and beyond",
         "35 \xC2\xB0"
         "C \xE2\x82\xAC \xD0\x96",
         L"35 \u00b0C \u20ac \u0416"},
        {"beyond 16 bits", "\xF0\x9F\x99\x82 ok", L"\U0001F642 ok"},
        {"UTF-16 little-endian",
         std::string("\xFF\xFE"
                     "3\0\xB0\0\x16\x04\x3D\xD8\x42\xDE",
                     12),
         L"3\u00b0\u0416\U0001F642"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0a\0\xB5", 6), L"a\u00b5"},
        {"not UTF-8: read as Latin-1",
         "Caf\xe9 \xb0"
         "C",
         L"Caf\u00e9 \u00b0C"},
        {"an overlong form is not UTF-8", "\xC0\xAF", L"\u00c0\u00af"},
        {"control characters are left out",
         std::string("a\0b\x07"
                     "c",
                     5),
         L"abc"},
    };
    for (const auto& c : cases) {
        const std::wstring rtf = CommentFromEditorFile(c.saved);
        EXPECT_TRUE(SevenBit(rtf)) << c.name << ": " << intake::ToUtf8(rtf);
        EXPECT_EQ(Shows(rtf), c.shows) << c.name << ": " << intake::ToUtf8(rtf);
        std::wstring stored = rtf;
        ASSERT_TRUE(CompressComment(stored)) << c.name;
        ASSERT_TRUE(DecompressComment(stored)) << c.name;
        EXPECT_EQ(stored, rtf) << c.name << ": the codec keeps it";
    }
}

TEST(CommentFile, RtfComesBackByteForByte) {
    const std::string rtf = "{\\rtf1\\ansi Caf\xe9 \\'b0 \\u916?\\par}";
    EXPECT_EQ(CommentFromEditorFile(rtf), intake::AnsiToWide(rtf));
    EXPECT_EQ(CommentFromEditorFile("\n  " + rtf), intake::AnsiToWide("\n  " + rtf));
    EXPECT_EQ(CommentFromEditorFile("\xEF\xBB\xBF" + rtf), intake::AnsiToWide(rtf))
        << "the byte-order mark goes";
    EXPECT_EQ(CommentFromEditorFile(""), L"") << "an emptied file empties the comment";
}
