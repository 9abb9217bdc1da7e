#pragma once

#include "intake/ui/RtfDocument.h"

class QTextDocument;

namespace intake::ui {

// Replaces the content of `target` with the paragraphs and runs of `document`.
void RenderRtfDocument(const CRtfDocument& document, QTextDocument& target);

} // namespace intake::ui
