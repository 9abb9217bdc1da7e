#pragma once

#include "intake/ui/RichTextView.h"

#include <string>

// The QuickView of a comment page: a rich-text view that keeps its own copy of the RTF text it
// was last given. The copy is what a comment stores as its RTF; what the view shows (and what
// the user may have typed over it) is only the comment's plain text. So typing changes the
// stored plain text, never the stored RTF.
class CCustomEditCtrl : public intake::ui::CRichTextView {
public:
    // Keeps a copy of `rtf` (none when it is empty) and shows it as RTF, replacing everything
    // the view held. When the text cannot be loaded for lack of memory, "Comment is too large.
    // Unable to load." is shown and the view stays empty.
    void SetRTF(const std::wstring& rtf);
    // The copy kept by the last SetRTF, empty when none; the view's content is not read.
    const std::wstring& GetRTF() const { return m_RTF; }
    // What the view shows now, as plain text (paragraphs separated by '\n').
    std::wstring GetText() const { return GetPlainText(); }

protected:
    void Reset() override;

private:
    std::wstring m_RTF;
};
