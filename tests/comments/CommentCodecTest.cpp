/*
 * Checks the packing of comment texts into bzip2 data written as printable characters, and the way
 * back. Reference files fix the exact stored form, round trips cover the kinds and lengths of
 * text, and damaged or oversized forms must fail. The fixture records messages, because each
 * failure has to leave the text as it was and report exactly one error with its code. The 6-bit
 * encoding underneath is tested by itself, without the fixture.
 */
#include "comments/CommentCodec.h"

#include "intake/Text.h"
#include "support/RecordingMessages.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

using intake::ui::MessageStyle;

namespace {

std::string ReadData(const std::string& name) {
    // Binary mode keeps line ends and zero bytes as they are. A missing file is a test failure but
    // not a fatal one: the caller goes on with an empty text.
    std::ifstream in(std::string(INTAKE_TEST_DATA_DIR) + "/comments/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The vectors hold 8-bit texts; each byte is one character.
std::wstring ReadText(const std::string& name) {
    return intake::AnsiToWide(ReadData(name));
}

std::wstring Repeat(wchar_t c, size_t count) {
    return std::wstring(count, c);
}

// A text of the given length drawn from the characters of the alphabet, always the same.
std::wstring Random(const std::wstring& alphabet, size_t length, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed but not that of its distributions,
    // so the plain remainder below gives the same text with every library. The alphabet must not
    // be empty.
    std::mt19937 draw(seed);
    std::wstring out(length, L' ');
    for (auto& c : out) {
        c = alphabet[draw() % alphabet.size()];
    }
    return out;
}

std::wstring Range(unsigned first, unsigned last) {
    std::wstring out;
    // Both ends are included: Range(0, 127) has 128 characters.
    for (unsigned c = first; c <= last; ++c) {
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

constexpr size_t kLongestComment = 458745;

class CommentCodec : public testing::Test {
protected:
    // Expects a refusal that leaves the text untouched and sends one message with the given bzip2
    // code. It clears earlier messages first, so a test can call it repeatedly.
    void ExpectDecompressFails(const std::wstring& stored, int code) {
        std::wstring text = stored;
        messages.Clear();
        EXPECT_FALSE(DecompressComment(text));
        EXPECT_EQ(text, stored);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  L"Error decompressing:  " + std::to_wstring(code) + L"\n");
        EXPECT_EQ(messages.Messages()[0].style, MessageStyle::Plain);
    }

    CRecordingMessages messages;
};

// --- The stored form matches what an independent bzip2 produces -------------------------------

class CommentCodecVectors : public CommentCodec, public testing::WithParamInterface<const char*> {};

// Both directions are compared with the files, not with each other, so a matching mistake in
// packing and unpacking cannot cancel out.
TEST_P(CommentCodecVectors, CompressesToTheReferenceAndBack) {
    const std::string name = GetParam();
    const std::wstring plain = ReadText(name + ".in");
    const std::wstring stored = ReadText(name + ".stored");

    std::wstring text = plain;
    EXPECT_TRUE(CompressComment(text));
    EXPECT_EQ(text, stored);

    text = stored;
    EXPECT_TRUE(DecompressComment(text));
    EXPECT_EQ(text, plain);
    EXPECT_TRUE(messages.Messages().empty());
}

// pad1 to pad3 need one, two and three zero bytes of padding; multiblock spans three blocks.
INSTANTIATE_TEST_SUITE_P(Reference, CommentCodecVectors,
                         testing::Values("pad1", "pad2", "pad3", "latin1", "multiblock"));

TEST_F(CommentCodec, EmptyTextBecomesAShortFormWithoutTheMarker) {
    std::wstring text;
    // False does not mean that nothing happened: the text has been replaced by the short form and
    // no message was sent. When the buffer overflows, false comes with the text unchanged and an
    // error.
    EXPECT_FALSE(CompressComment(text));
    EXPECT_EQ(text, ReadText("empty.stored"));
    EXPECT_FALSE(IsCompressedComment(text));

    // Without the marker it counts as plain and is left alone.
    const std::wstring stored = text;
    EXPECT_TRUE(DecompressComment(text));
    EXPECT_EQ(text, stored);
    EXPECT_TRUE(messages.Messages().empty());
}

// --- Round trips --------------------------------------------------------------------------------

struct RoundTrip {
    const char* name;
    std::wstring text;
};

class CommentCodecRoundTrip : public CommentCodec, public testing::WithParamInterface<RoundTrip> {};

TEST_P(CommentCodecRoundTrip, GivesTheTextBack) {
    const std::wstring& plain = GetParam().text;
    std::wstring text = plain;
    ASSERT_TRUE(CompressComment(text));
    // Three bytes become four characters, so a whole stored form is a multiple of four long.
    EXPECT_EQ(text.size() % 4, 0u);
    for (wchar_t c : text) {
        // Each character is 48 plus a 6-bit value, which gives 48 to 111, or '0' to 'o'.
        ASSERT_TRUE(c >= 48 && c <= 111) << static_cast<int>(c);
    }
    EXPECT_TRUE(DecompressComment(text));
    EXPECT_EQ(text, plain);
    EXPECT_TRUE(messages.Messages().empty());
}

// Random draws single characters from this, so the texts have the character set of RTF but not its
// structure.
const std::wstring kRtfWords =
    L"{\\rtf1 }\\par\\b\\i0 charge heat reactor nitrogen 0123456789.,;\r\n";

// The zero characters must not end the text early. The text of twice the longest length shows that
// the length itself is no limit: it draws on few different characters and so shrinks enough to
// fit.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommentCodecRoundTrip,
    testing::Values(RoundTrip{"OneCharacter", L"x"}, RoundTrip{"Nul", Repeat(L'\0', 3)},
                    RoundTrip{"Rtf", L"{\\rtf1\\ansi\\deff0 Hello,\\par world.\\par}"},
                    RoundTrip{"AllSevenBit", Range(0, 127) + Range(0, 127)},
                    RoundTrip{"Latin1", Range(128, 255)},
                    RoundTrip{"LongestRtf", Random(kRtfWords, kLongestComment, 1)},
                    RoundTrip{"LongestRandomSevenBit", Random(Range(0, 127), kLongestComment, 2)},
                    RoundTrip{"LongestOneCharacter", Repeat(L'{', kLongestComment)},
                    RoundTrip{"BeyondTheLongest", Random(kRtfWords, 2 * kLongestComment, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommentCodec, CharactersBeyondLatin1ComeBackAsQuestionMarks) {
    std::wstring text = L"a\u20ACb\u0100c\U0001F600";
    ASSERT_TRUE(CompressComment(text));
    ASSERT_TRUE(DecompressComment(text));
    // One question mark for each character, including the last, which lies beyond the 16-bit
    // range. The loss is silent: both calls succeed.
    EXPECT_EQ(text, L"a?b?c?");
}

TEST_F(CommentCodec, TextThatDoesNotFitTheOutputBufferStaysPlain) {
    // Random 8-bit data grows under bzip2 by more than the buffer's slack.
    const std::wstring plain = Random(Range(0, 255), kLongestComment, 4);
    std::wstring text = plain;
    EXPECT_FALSE(CompressComment(text));
    // On failure the caller still holds the plain text and can store that. Code -8 is bzip2's
    // "output buffer full".
    EXPECT_EQ(text, plain);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, L"Error compressing:  -8\n");
    EXPECT_EQ(messages.Messages()[0].style, MessageStyle::Plain);
}

// --- The marker ---------------------------------------------------------------------------------

TEST_F(CommentCodec, RecognisesTheCompressedFormByItsFirstCharacters) {
    // All 13 characters must match, in the same case and at the very start of the text; 12 of
    // them, or the marker further in, count as plain.
    const std::wstring marker = L"@UYX<C51FBICF";
    struct Case {
        std::wstring text;
        bool compressed;
    } cases[] = {
        {L"", false},
        {marker.substr(0, 12), false},
        {marker, true},
        {marker + L"anything", true},
        {L"@UYX<C51FBICG", false},
        {L"@uyx<c51fbicf", false},
        {L" " + marker, false},
        {L"{\\rtf1 " + marker + L"}", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCompressedComment(c.text), c.compressed) << intake::ToUtf8(c.text);
    }
}

TEST_F(CommentCodec, LeavesATextAlreadyInTheWantedFormAlone) {
    // The marker alone decides: the rest is not examined, so compressing a second time cannot wrap
    // a stored form in another one.
    std::wstring compressed = L"@UYX<C51FBICF not really data";
    EXPECT_TRUE(CompressComment(compressed));
    EXPECT_EQ(compressed, L"@UYX<C51FBICF not really data");

    std::wstring plain = L"{\\rtf1 plain}";
    EXPECT_TRUE(DecompressComment(plain));
    EXPECT_EQ(plain, L"{\\rtf1 plain}");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CommentCodec, CompressorIsAlwaysAvailable) {
    EXPECT_TRUE(LoadCompressor());
    EXPECT_TRUE(messages.Messages().empty());
}

// --- The 6-bit encoding -------------------------------------------------------------------------

TEST(CommentCodecEncoding, EncodesGroupsOfThreeBytes) {
    const unsigned char zeros[] = {0, 0, 0};
    const unsigned char ones[] = {0xFF, 0xFF, 0xFF};
    const unsigned char header[] = {'B', 'Z', 'h', '1'};
    // The start of every bzip2 stream, and so of the marker. The bytes 0x42 0x5A 0x68 split into
    // the 6-bit values 16, 37, 41 and 40; adding 48 gives '@', 'U', 'Y' and 'X'.
    EXPECT_EQ(Encode6(zeros, 3), L"0000");
    EXPECT_EQ(Encode6(ones, 3), L"oooo");
    EXPECT_EQ(Encode6(header, 3), L"@UYX");
    EXPECT_EQ(Encode6(header, 4), L"@UYX"); // a partial group is not encoded
    EXPECT_EQ(Encode6(header, 2), L"");
    EXPECT_EQ(Encode6(nullptr, 0), L"");
}

TEST(CommentCodecEncoding, DecodesWhatItEncodes) {
    std::vector<unsigned char> bytes;
    // 256 groups of three bytes, so every byte value occurs in each position; 768 bytes become
    // 1024 characters.
    for (unsigned i = 0; i < 256; ++i) {
        bytes.insert(bytes.end(),
                     {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                      static_cast<unsigned char>(i * 7)});
    }
    const std::wstring encoded = Encode6(bytes.data(), bytes.size());
    ASSERT_EQ(encoded.size(), bytes.size() / 3 * 4);
    const std::string codes = intake::WideToAnsi(encoded);
    EXPECT_EQ(Decode6(reinterpret_cast<const unsigned char*>(codes.data()), codes.size()), bytes);
}

TEST(CommentCodecEncoding, DecodesAnyCodeWithEightBitWrapping) {
    const unsigned char outside[] = {47, 112, 0, 255, 'o', 'o'};
    // Less 48 in 8 bits, the first four codes are 255, 64, 208 and 207. The first byte is 255 * 4
    // + 64 / 16 = 1024, which wraps to 0; the second is 64 * 16 + 208 / 4, which wraps to 52; the
    // third is 208 * 64 + 207, which wraps to 207. The parts are added: a bitwise or would make
    // the first byte 252. The two codes left over form no group and are dropped.
    EXPECT_EQ(Decode6(outside, 6), (std::vector<unsigned char>{0, 52, 207}));
    EXPECT_TRUE(Decode6(outside, 3).empty());
}

// --- Corrupt stored forms -----------------------------------------------------------------------

TEST_F(CommentCodec, CorruptStoredFormsFailAndStayAsStored) {
    const std::wstring stored = ReadText("pad3.stored");
    const std::wstring marker = stored.substr(0, 13);
    // Works on a copy, so each case has exactly one change from the good form.
    auto changed = [&](size_t at, wchar_t c) {
        std::wstring text = stored;
        text[at] = c;
        return text;
    };
    // Code -7 means that the data ended before the stream did, -4 that the data is damaged. The
    // cuts fall on whole groups of four characters, so they test a short stream and not a broken
    // group. All the cases keep the marker, since without it the text would pass as plain.
    struct Case {
        const char* name;
        std::wstring text;
        int code;
    } cases[] = {
        {"MarkerOnly", marker, -7},
        {"TruncatedToHalf", stored.substr(0, stored.size() / 8 * 4), -7},
        {"LastDataGroupCut", stored.substr(0, stored.size() - 8), -7},
        {"WrongMarkerTail", changed(13, L'0'), -4},
        {"FlippedInTheData", changed(stored.size() / 2, stored[stored.size() / 2] ^ 1), -4},
        {"FlippedInTheStreamCheck", changed(stored.size() - 9, stored[stored.size() - 9] ^ 1), -4},
        {"OutsideTheAlphabet", changed(40, L'~'), -4},
        {"MarkerThenZeros", marker + Repeat(L'0', 100), -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectDecompressFails(c.text, c.code);
    }
}

TEST_F(CommentCodec, EveryChangedCharacterOfTheDataIsDetected) {
    const std::wstring stored = ReadText("latin1.stored");
    // The last characters hold the stream's final padding bits and the zero bytes.
    for (size_t at = 13; at + 8 < stored.size(); ++at) {
        std::wstring corrupt = stored;
        // The exclusive or works on the 6-bit value, so the result differs from the original yet
        // stays in the alphabet: '0' is 0, becomes 21 and is written as 'E'.
        corrupt[at] = static_cast<wchar_t>(48 + ((corrupt[at] - 48) ^ 0x15));
        std::wstring text = corrupt;
        messages.Clear();
        EXPECT_FALSE(DecompressComment(text)) << at;
        EXPECT_EQ(text, corrupt) << at;
        ASSERT_EQ(messages.Texts().size(), 1u) << at;
        // Only the start of the message is compared, as the code may depend on where the damage
        // lies.
        EXPECT_EQ(messages.Texts()[0].rfind(L"Error decompressing:  ", 0), 0u) << at;
    }
}

TEST_F(CommentCodec, IgnoresWhatFollowsTheEndOfTheStream) {
    const std::wstring plain = ReadText("pad1.in");
    const std::wstring stored = ReadText("pad1.stored");
    // One to three extra characters form no group, while "0000" decodes to three more bytes; both
    // must be ignored once the stream has ended.
    for (const std::wstring tail : {L"0", L"00", L"000", L"0000", L"o", L"oo", L"ooo"}) {
        std::wstring text = stored + tail;
        EXPECT_TRUE(DecompressComment(text)) << intake::ToUtf8(tail);
        EXPECT_EQ(text, plain) << intake::ToUtf8(tail);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// --- The decompression bound --------------------------------------------------------------------

TEST_F(CommentCodec, DecompressesUpToTheBound) {
    std::wstring text = ReadText("bound-exact.stored");
    ASSERT_TRUE(DecompressComment(text));
    // The bound is inclusive: a text of exactly this length is still accepted, and the check below
    // shows that every character was written.
    EXPECT_EQ(text.size(), kMaxDecompressedComment);
    EXPECT_EQ(text.find_first_not_of(L'A'), std::wstring::npos);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CommentCodec, RefusesToDecompressBeyondTheBound) {
    // Past the bound the result is bzip2's "output buffer full", and the stored form stays as it
    // was, with no partial text.
    ExpectDecompressFails(ReadText("bound-over.stored"), -8);
    ExpectDecompressFails(ReadText("bomb.stored"), -8); // 8712 characters that expand to 1 GiB
}

} // namespace
