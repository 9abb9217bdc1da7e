/*
 * Converts between plain text and a document of paragraphs and runs. Line feeds separate
 * paragraphs in both directions: PlainText puts one between neighbours, and FromPlainText splits
 * at each one.
 */
#include "intake/ui/RtfDocument.h"

namespace intake::ui {

std::wstring CRtfParagraph::Text() const {
    std::wstring text;
    for (const CRtfRun& run : runs) {
        text += run.text;
    }
    return text;
}

std::wstring CRtfDocument::PlainText() const {
    std::wstring text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            text += L'\n';
        }
        text += paragraphs[i].Text();
    }
    return text;
}

// Looks for text, not for paragraphs: a document of blank paragraphs counts as empty although
// PlainText then gives line feeds.
bool CRtfDocument::Empty() const {
    for (const CRtfParagraph& paragraph : paragraphs) {
        for (const CRtfRun& run : paragraph.runs) {
            if (!run.text.empty()) {
                return false;
            }
        }
    }
    return true;
}

// "a\r\nb" gives the paragraphs "a" and "b", and "a\n" gives "a" and an empty one. An empty text
// gives no paragraph at all.
CRtfDocument CRtfDocument::FromPlainText(const std::wstring& text) {
    CRtfDocument document;
    if (text.empty()) {
        return document;
    }
    size_t start = 0;
    while (true) {
        const size_t end = text.find(L'\n', start);
        CRtfParagraph paragraph;
        std::wstring line = text.substr(start, end == std::wstring::npos ? end : end - start);
        // One carriage return before the line feed is dropped, so Windows line ends leave no stray
        // character.
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        paragraph.runs.push_back(CRtfRun{line});
        document.paragraphs.push_back(std::move(paragraph));
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 1;
    }
    return document;
}

} // namespace intake::ui
