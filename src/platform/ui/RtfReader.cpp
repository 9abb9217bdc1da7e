/*
 * Turns RTF into paragraphs of formatted runs in one pass, without going back in the input. The
 * main loop sends braces, control sequences and plain bytes to their own methods; text from these
 * ends up in Char, which adds it to the current paragraph with the format of the innermost group.
 * EndParagraph moves that paragraph into the document. Broken input raises no error: what cannot
 * be understood is passed over and reading goes on. Input without the RTF signature is taken as
 * plain text.
 */
#include "platform/ui/RtfReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace intake::ui {
namespace {

// Deeper groups are read but cannot change the format any more; this bounds the state kept.
constexpr size_t kMaxDepth = 200;
// A longer word is still read to its end, but just this many letters are kept. The names compared
// below are shorter, so a cut word matches none of them.
constexpr size_t kMaxWord = 32;

// Windows-1252 at 0x80..0x9F; elsewhere it equals Latin-1.
constexpr std::array<char16_t, 32> kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The settings that belong to a group. An opening brace copies them and the closing brace drops
// the copy, which is how formatting ends with its group. The size of 24 half-points is 12 points,
// and colour index 0 stands for the default colour.
struct CGroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int colorIndex = 0;
    int skipAfterUnicode = 1; // \uc
    bool skip = false;        // inside a destination without visible text
    bool colorTable = false;
};

// The comparison is exact, including case. Word asks this for the first control word of a group
// only, since the same word elsewhere opens no destination.
bool IsSkippedDestination(std::string_view word) {
    static constexpr std::string_view kSkipped[] = {"annotation",
                                                    "atnauthor",
                                                    "atnid",
                                                    "author",
                                                    "bkmkend",
                                                    "bkmkstart",
                                                    "buptim",
                                                    "comment",
                                                    "creatim",
                                                    "datastore",
                                                    "docvar",
                                                    "doccomm",
                                                    "falt",
                                                    "fldinst",
                                                    "filetbl",
                                                    "fonttbl",
                                                    "footer",
                                                    "footerf",
                                                    "footerl",
                                                    "footerr",
                                                    "footnote",
                                                    "ftncn",
                                                    "ftnsep",
                                                    "ftnsepc",
                                                    "generator",
                                                    "header",
                                                    "headerf",
                                                    "headerl",
                                                    "headerr",
                                                    "info",
                                                    "keywords",
                                                    "latentstyles",
                                                    "listoverridetable",
                                                    "listtable",
                                                    "nonshppict",
                                                    "objdata",
                                                    "objclass",
                                                    "operator",
                                                    "pgdsctbl",
                                                    "pict",
                                                    "printim",
                                                    "private",
                                                    "revtbl",
                                                    "revtim",
                                                    "rsidtbl",
                                                    "stylesheet",
                                                    "subject",
                                                    "template",
                                                    "themedata",
                                                    "title",
                                                    "txe",
                                                    "userprops",
                                                    "xe",
                                                    "xmlnstbl",
                                                    "colorschememapping",
                                                    "tc",
                                                    "mmathPr",
                                                    "shpinst",
                                                    "sp"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

class CReader {
public:
    explicit CReader(std::string_view rtf) : m_in(rtf) {}

    // Meant for one call per reader, because the document is moved out at the end.
    CRtfDocument Read() {
        m_stack.push_back(CGroupState{});
        while (m_at < m_in.size()) {
            const char c = m_in[m_at++];
            if (c == '{') {
                OpenGroup();
            } else if (c == '}') {
                CloseGroup();
            } else if (c == '\\') {
                ControlSequence();
            } else if (c == '\r' || c == '\n') {
                // Line ends in the source carry no meaning.
            } else {
                Byte(static_cast<unsigned char>(c));
            }
        }
        // Keeps text that no paragraph mark closed, also when the input breaks off inside a group.
        EndParagraph(false);
        // The empty paragraphs a document ends with show nothing.
        auto& paragraphs = m_document.paragraphs;
        while (!paragraphs.empty() && paragraphs.back().Text().empty()) {
            paragraphs.pop_back();
        }
        return std::move(m_document);
    }

private:
    CGroupState& State() { return m_stack.back(); }

    void OpenGroup() {
        // Counted even when no state is pushed, so that closing braces still pair up with their
        // opening ones.
        ++m_depth;
        if (m_stack.size() < kMaxDepth) {
            m_stack.push_back(m_stack.back());
        }
        m_groupStart = true;
    }

    void CloseGroup() {
        if (m_depth == 0) {
            return; // an unmatched brace
        }
        // The stack holds one entry more than the depth until it reaches its bound: 200 entries at
        // depth 199. Group 200 and deeper ones push nothing, so closing them must pop nothing;
        // popping starts again at depth 199. The base entry stays, which State relies on.
        if (m_stack.size() == m_depth + 1 && m_stack.size() > 1) {
            m_stack.pop_back();
        }
        --m_depth;
        // The fallback for a Unicode character ends with its group, even when fewer characters
        // came than announced.
        m_pendingSkip = 0;
    }

    // Starts just after the backslash. A non-letter is a symbol of one character; letters form a
    // word that may have a number and one delimiting blank, as in "\fs28 ".
    void ControlSequence() {
        const bool groupStart = m_groupStart;
        // Cleared for whatever comes next, while the old value is handed on: a word counts as
        // first in its group just once.
        m_groupStart = false;
        if (m_at >= m_in.size()) {
            return;
        }
        const char c = m_in[m_at];
        if (!IsLetter(c)) {
            ++m_at;
            Symbol(c, groupStart);
            return;
        }
        std::string word;
        while (m_at < m_in.size() && IsLetter(m_in[m_at])) {
            if (word.size() < kMaxWord) {
                word += m_in[m_at];
            }
            ++m_at;
        }
        bool hasParameter = false;
        bool negative = false;
        long long parameter = 0;
        if (m_at < m_in.size() && m_in[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        while (m_at < m_in.size() && m_in[m_at] >= '0' && m_in[m_at] <= '9') {
            hasParameter = true;
            // Held at one billion at each digit, so endless digits cannot overflow and the value,
            // with either sign, fits an int.
            parameter = std::min<long long>(parameter * 10 + (m_in[m_at] - '0'), 1'000'000'000LL);
            ++m_at;
        }
        if (m_at < m_in.size() && m_in[m_at] == ' ') {
            // A second blank is text: "\b  x" gives " x" in bold.
            ++m_at; // the delimiter belongs to the control word
        }
        const long long value = negative ? -parameter : parameter;
        Word(word, hasParameter, static_cast<int>(value), groupStart);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void Symbol(char c, bool groupStart) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // An escaped brace or backslash is ordinary text and goes through the same checks for
            // skipping as other bytes.
            Byte(static_cast<unsigned char>(c));
            break;
        case '*':
            if (groupStart) {
                State().skip = true; // optional destinations hold nothing we show
            }
            break;
        case '\'':
            Hex();
            break;
        case '~':
            Char(0x00A0);
            break;
        case '_':
            Char(0x2011);
            break;
        case '\r':
        case '\n':
            EndParagraph(true);
            break;
        case '\t':
            Char(L'\t');
            break;
        default:
            break; // \- (optional hyphen), \: and unknown symbols show nothing
        }
    }

    // Reads up to two hexadecimal digits and treats the value as a byte of text: \'e9 gives 14 *
    // 16 + 9 = 233. A character that is not a digit stays in the input, and with no digit at all
    // nothing is added.
    void Hex() {
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_at < m_in.size()) {
            const char h = m_in[m_at];
            int d = -1;
            if (h >= '0' && h <= '9') {
                d = h - '0';
            } else if (h >= 'a' && h <= 'f') {
                d = h - 'a' + 10;
            } else if (h >= 'A' && h <= 'F') {
                d = h - 'A' + 10;
            }
            if (d < 0) {
                break;
            }
            value = value * 16 + d;
            ++digits;
            ++m_at;
        }
        if (digits > 0) {
            Byte(static_cast<unsigned char>(value));
        }
    }

    // The order of the checks matters. Binary data and Unicode values come before the fallback
    // count, destinations and the colour table before formatting, and words that write text or
    // change the format come last, after skipped groups have been left.
    void Word(const std::string& word, bool hasParameter, int parameter, bool groupStart) {
        CGroupState& state = State();
        if (word == "bin") {
            // Binary data: skipped whatever the group.
            const size_t count = hasParameter && parameter > 0 ? static_cast<size_t>(parameter) : 0;
            // The count comes from the input, so it is cut to what is left; otherwise the position
            // would pass the end.
            m_at += std::min(count, m_in.size() - m_at);
            return;
        }
        if (word == "u" && hasParameter) {
            // A 16-bit value, negative above 32767; anything else is no character.
            const bool valid = parameter >= -32768 && parameter <= 65535;
            // -10179 becomes 55357, which is 0xD83D.
            const int code = parameter < 0 ? parameter + 65536 : parameter;
            Unicode(valid ? static_cast<char32_t>(code) : char32_t{0xFFFD});
            m_pendingSkip = state.skipAfterUnicode;
            return;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip; // a control word stands for one fallback character
            return;
        }
        if (groupStart && IsSkippedDestination(word)) {
            state.skip = true;
            return;
        }
        if (word == "colortbl") {
            state.colorTable = true;
            // A new table replaces the former one. Runs already made keep their colours, as they
            // store the colour and not its index.
            m_colors.clear();
            m_red = m_green = m_blue = 0;
            return;
        }
        if (state.colorTable) {
            // Inside the table the three parts are collected until a semicolon, handled in Byte,
            // completes the entry.
            if (word == "red") {
                m_red = std::clamp(parameter, 0, 255);
            } else if (word == "green") {
                m_green = std::clamp(parameter, 0, 255);
            } else if (word == "blue") {
                m_blue = std::clamp(parameter, 0, 255);
            }
            m_colorSet = true;
            return;
        }
        if (word == "ansicpg") {
            m_cp1252 = parameter == 1252;
        } else if (word == "uc") {
            state.skipAfterUnicode = std::clamp(parameter, 0, 10);
        }
        // The words above have to work in skipped groups too; those below would show text or
        // change the format.
        if (state.skip) {
            return;
        }
        // A switch is on without a number or with one other than 0: \b and \b1 turn bold on, \b0
        // turns it off.
        const bool on = !hasParameter || parameter != 0;
        if (word == "par") {
            EndParagraph(true);
        } else if (word == "sect" || word == "page") {
            EndParagraph(false); // a break after a paragraph mark adds no empty one
        } else if (word == "row") {
            // Each cell ends with a tab, so a row of "a" and "b" holds "a", tab, "b", tab; the
            // last one separates nothing.
            DropTrailingTab();
            EndParagraph(true);
        } else if (word == "line") {
            Char(L'\n');
        } else if (word == "tab" || word == "cell") {
            Char(L'\t');
        } else if (word == "b") {
            state.bold = on;
        } else if (word == "i") {
            state.italic = on;
        } else if (word == "ul") {
            state.underline = on;
        } else if (word == "ulnone") {
            state.underline = false;
        } else if (word == "fs") {
            // A missing number, zero or a negative one falls back to 24 half-points.
            state.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, 3276) : 24;
        } else if (word == "cf") {
            state.colorIndex = hasParameter ? std::max(parameter, 0) : 0;
        } else if (word == "plain") {
            state.bold = state.italic = state.underline = false;
            state.halfPoints = 24;
            state.colorIndex = 0;
        } else if (word == "emdash") {
            Char(0x2014);
        } else if (word == "endash") {
            Char(0x2013);
        } else if (word == "bullet") {
            Char(0x2022);
        } else if (word == "lquote") {
            Char(0x2018);
        } else if (word == "rquote") {
            Char(0x2019);
        } else if (word == "ldblquote") {
            Char(0x201C);
        } else if (word == "rdblquote") {
            Char(0x201D);
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            Char(L' ');
        }
    }

    // A byte of text in the document's code page.
    void Byte(unsigned char byte) {
        m_groupStart = false;
        // Comes before the other checks, so a fallback character counts wherever it stands.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        CGroupState& state = State();
        if (state.colorTable) {
            if (byte == ';') {
                // Packs the parts as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. An entry with no words
                // before its semicolon, commonly the first, becomes -1 for the default colour.
                m_colors.push_back(m_colorSet ? (m_red << 16 | m_green << 8 | m_blue) : -1);
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            return;
        }
        if (state.skip) {
            return;
        }
        if (byte >= 0x80 && byte <= 0x9F && m_cp1252) {
            // Position 0 of the table is byte 0x80, so \'80 gives 0x20AC. With another code page
            // the byte's own value is used.
            Char(kCp1252[byte - 0x80]);
        } else {
            Char(byte);
        }
    }

    void Unicode(char32_t code) {
        if (State().skip || State().colorTable) {
            return;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Skipped fallback characters do not reach Char, so the first half survives them until
            // the second arrives.
            m_highSurrogate = code;
            return;
        }
        if (code >= 0xDC00 && code <= 0xDFFF) {
            if (m_highSurrogate != 0) {
                Char(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (code - 0xDC00));
            }
            m_highSurrogate = 0;
            return;
        }
        Char(code);
    }

    // Adds one character to the current paragraph. Another character between two surrogates breaks
    // the pair, so the waiting half is dropped first, even for a zero, which adds nothing itself.
    void Char(char32_t c) {
        m_highSurrogate = 0;
        if (c == 0) {
            return;
        }
        const CGroupState& state = State();
        // The index is looked up now, so the colour table has to come before the text. Index 0 and
        // indexes past the table give -1.
        const int32_t color =
            state.colorIndex > 0 && static_cast<size_t>(state.colorIndex) < m_colors.size()
                ? m_colors[static_cast<size_t>(state.colorIndex)]
                : -1;
        std::vector<CRtfRun>& runs = m_paragraph.runs;
        // A new run starts only where the format differs from the last run, so group changes
        // without effect do not split the text.
        if (runs.empty() || runs.back().bold != state.bold || runs.back().italic != state.italic ||
            runs.back().underline != state.underline ||
            runs.back().halfPoints != state.halfPoints || runs.back().color != color) {
            runs.push_back(
                CRtfRun{{}, state.bold, state.italic, state.underline, state.halfPoints, color});
        }
        runs.back().text += static_cast<wchar_t>(c);
    }

    // The cell mark of a row's last cell.
    void DropTrailingTab() {
        if (!m_paragraph.runs.empty() && !m_paragraph.runs.back().text.empty() &&
            m_paragraph.runs.back().text.back() == L'\t') {
            m_paragraph.runs.back().text.pop_back();
        }
    }

    // `always`: a paragraph mark; otherwise only a paragraph with text is kept (the end).
    void EndParagraph(bool always) {
        // Word already leaves early in a skipped group; this catches the other way in, a backslash
        // before a line end. The final call passes false and so still keeps unfinished text.
        if (State().skip && always) {
            return;
        }
        if (always || !m_paragraph.runs.empty()) {
            m_document.paragraphs.push_back(std::move(m_paragraph));
        }
        // Set afresh because a moved-from paragraph has no defined content.
        m_paragraph = {};
    }

    // A view on the caller's text, which has to stay alive while the reader works.
    std::string_view m_in;
    size_t m_at = 0;
    // Open groups, including those too deep to have a state of their own.
    size_t m_depth = 0;
    bool m_groupStart = false;
    // Fallback characters still to be passed over after a Unicode value.
    int m_pendingSkip = 0;
    char32_t m_highSurrogate = 0;
    // Assumed until the document names another code page.
    bool m_cp1252 = true;
    std::vector<CGroupState> m_stack;
    std::vector<int32_t> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    // Tells an entry given as black from one left empty; both have three zero parts.
    bool m_colorSet = false;
    CRtfParagraph m_paragraph;
    CRtfDocument m_document;
};

// Blanks, tabs and line ends before the signature are allowed. An input of nothing else leaves an
// empty rest, which does not match.
bool LooksLikeRtf(std::string_view text) {
    size_t at = 0;
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\r' || text[at] == '\n' || text[at] == '\t')) {
        ++at;
    }
    return text.substr(at, 5) == "{\\rtf";
}

} // namespace

CRtfDocument ReadRtf(std::string_view rtf) {
    if (!LooksLikeRtf(rtf)) {
        std::wstring text;
        text.reserve(rtf.size());
        for (const char c : rtf) {
            // The step through unsigned char keeps bytes from 0x80 up positive where char is
            // signed; each becomes the Latin-1 character of the same value.
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
        }
        return CRtfDocument::FromPlainText(text);
    }
    return CReader(rtf).Read();
}

} // namespace intake::ui
