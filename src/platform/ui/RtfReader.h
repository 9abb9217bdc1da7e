#pragma once

#include "intake/ui/RtfDocument.h"

#include <string_view>

// Reads RTF into what a rich-text view shows. It understands groups, control words and symbols,
// \'hh and \uN escapes (with \ucN), paragraphs, line breaks and tabs, bold, italic, underline,
// font size and colour; it skips the destinations that hold no visible text (font and colour
// tables, style sheets, document information, pictures, objects' data, field instructions,
// and every \* group). Any input is read in one pass with bounded memory: broken RTF gives
// what could be read, never a failure. A text that does not start as RTF is shown as it is.

namespace intake::ui {

CRtfDocument ReadRtf(std::string_view rtf);

} // namespace intake::ui
