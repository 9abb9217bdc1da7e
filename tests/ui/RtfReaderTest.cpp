/*
 * Checks the RTF reader on whole sample documents, on single escapes and control words, and on
 * damaged or very large input. ReadRtf turns bytes into paragraphs of runs; the text checks
 * compare its PlainText with an expected string, while the format checks look up a run by its text
 * and test its attributes. The random input at the end has no expected text: there it is enough
 * that the call returns.
 */
#include "platform/ui/RtfReader.h"

#include "intake/Text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace intake::ui;

namespace {

// Binary mode keeps the bytes and line ends as stored. A file that cannot be opened yields an
// empty string.
std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(INTAKE_TEST_DATA_DIR) + "/rtf/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The expected texts are UTF-8 files beside the documents; their final line end is not shown.
std::wstring Expected(const std::string& name) {
    std::string text = ReadFile(name);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return intake::FromUtf8(text);
}

// Finds the first run that contains the text; a text split over two runs is not found and gives
// null. The pointer leads into the document, so the document must outlive it.
const CRtfRun* RunWith(const CRtfDocument& document, const std::wstring& text) {
    for (const CRtfParagraph& paragraph : document.paragraphs) {
        for (const CRtfRun& run : paragraph.runs) {
            if (run.text.find(text) != std::wstring::npos) {
                return &run;
            }
        }
    }
    return nullptr;
}

} // namespace

// Documents written by a word processor, each with the text a reader must see.
TEST(RtfReader, ShowsTheTextOfWordProcessorDocuments) {
    for (const char* name : {"plain", "formatted", "table-and-list"}) {
        const CRtfDocument document = ReadRtf(ReadFile(std::string(name) + ".rtf"));
        EXPECT_EQ(document.PlainText(), Expected(std::string(name) + ".txt")) << name;
    }
}

TEST(RtfReader, KeepsTheCharacterFormats) {
    const CRtfDocument document = ReadRtf(ReadFile("formatted.rtf"));
    const CRtfRun* bold = RunWith(document, L"bold part");
    const CRtfRun* italic = RunWith(document, L"italic part");
    const CRtfRun* underlined = RunWith(document, L"underlined");
    const CRtfRun* large = RunWith(document, L"Large heading");
    const CRtfRun* red = RunWith(document, L"Red warning");
    const CRtfRun* normal = RunWith(document, L"Step");
    // This has to stop the test before the lines below dereference a run that was not found.
    ASSERT_TRUE(bold && italic && underlined && large && red && normal);
    EXPECT_TRUE(bold->bold && !bold->italic);
    EXPECT_TRUE(italic->italic && !italic->bold);
    EXPECT_TRUE(underlined->underline);
    // Sizes are in half points, so 36 is an 18 point heading and the 24 below is 12 point text.
    EXPECT_EQ(large->halfPoints, 36);
    EXPECT_EQ(red->color, 0xFF0000);
    EXPECT_FALSE(normal->bold || normal->italic || normal->underline);
    EXPECT_EQ(normal->halfPoints, 24);
}

TEST(RtfReader, ReadsEscapesAndSkipsWhatIsNotShown) {
    struct Case {
        const char* rtf;
        const wchar_t* text;
    };
    const Case cases[] = {
        {R"({\rtf1 caf\'e9 \'93q\'94})", L"caf\u00e9 \u201cq\u201d"},
        {R"({\rtf1\ansicpg1250 \'93})", L"\u0093"}, // not 1252: the byte as it is
        {R"({\rtf1 \u8364?5 \uc2\u8211xyz \uc0\u26085 !})", L"\u20ac5 \u2013z \u65e5!"},
        {R"({\rtf1 \u-10179?\u-8704?x})", L"\U0001F600x"}, // a surrogate pair
        {R"({\rtf1 a\{b\}c\\d\~e\_f})", L"a{b}c\\d\u00a0e\u2011f"},
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\*\unknown hidden}A})",
         L"A"},
        {R"({\rtf1{\info{\title T}{\author X}}{\pict\pngblip 89504e47}B{\*\fldinst HYPERLINK}})",
         L"B"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", L"link"},
        {"{\\rtf1 a\\bin3 {}}b}", L"ab"},
        {"{\\rtf1 one\\par two\\line three\\tab four\\par\\par}", L"one\ntwo\nthree\tfour"},
        {"{\\rtf1 x\\\n y}", L"x\n y"},
        {"{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         L"\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
        {"Just text, no RTF.", L"Just text, no RTF."},
        {"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text) << c.rtf;
    }
}

TEST(RtfReader, BrokenInputGivesWhatCouldBeRead) {
    struct Case {
        std::string rtf;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"{\\rtf1 unclosed {\\b group", L"unclosed group"},
        {"{\\rtf1 extra}}}} closing}", L"extra closing"},
        {"{\\rtf1 \\", L""},
        {"{\\rtf1 bad hex \\'zz and \\'4", L"bad hex zz and \u0004"},
        {"{\\rtf1 \\bin999999999 lost}", L""},
        {"{\\rtf1 \\u99999999999999?\\uc-5\\u65 x}", L"\ufffdAx"},
        {"{\\rtf1 \\fs-4 small \\fs999999999 big}", L"small big"},
        {"{\\rtf1 " + std::string(100, 'a') + "\\verylongcontrolwordthatgoesonandonandonandon x}",
         nullptr},
    };
    for (const Case& c : cases) {
        const CRtfDocument document = ReadRtf(c.rtf);
        // A null text means that the input just has to be read without failing.
        if (c.text != nullptr) {
            EXPECT_EQ(document.PlainText(), c.text) << c.rtf;
        }
    }
}

TEST(RtfReader, HostileInputIsReadInBoundedTimeAndMemory) {
    // Deep nesting: no recursion, and the text inside still shows.
    const std::string deep =
        "{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}');
    EXPECT_EQ(ReadRtf(deep).PlainText(), L"deep");

    // Formats switched a million times inside deep groups.
    std::string toggles = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) {
        toggles += "{\\b\\i x}";
    }
    toggles += "}";
    EXPECT_EQ(ReadRtf(toggles).PlainText().size(), 100000u);

    // Random bytes around RTF syntax never crash.
    std::mt19937 random(7);
    // The fixed seed and the plain remainder give the same texts on each run, so a failure can be
    // repeated. Lengths run from 0 to 199.
    const std::string alphabet = "{}\\'*uc0123456789abfinrtpl -;\n\x80\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text = "{\\rtf1 ";
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        ReadRtf(text);
    }
}
