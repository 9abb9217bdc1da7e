#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <string>
#include <vector>

// What a rich-text view shows: paragraphs made of runs of equally formatted text.

namespace intake::ui {

struct CRtfRun {
    std::wstring text; // may hold '\n' for a line break inside the paragraph
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24; // font size in half points (RTF's \fs); 24 is 12 pt
    int32_t color = -1;  // 0xRRGGBB, -1 for the default colour
};

struct INTAKE_EXPORT CRtfParagraph {
    std::vector<CRtfRun> runs;
    std::wstring Text() const;
};

struct INTAKE_EXPORT CRtfDocument {
    std::vector<CRtfParagraph> paragraphs;

    // The text shown: paragraphs joined by '\n', no '\n' after the last.
    std::wstring PlainText() const;
    bool Empty() const;
    // One paragraph per line of `text`, all in the default format.
    static CRtfDocument FromPlainText(const std::wstring& text);
};

} // namespace intake::ui
