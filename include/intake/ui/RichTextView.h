#pragma once

#include "intake/Export.h"
#include "intake/ui/Control.h"
#include "intake/ui/RtfDocument.h"

#include <string>
#include <string_view>

// A multi-line rich-text view. It shows RTF loaded into it; the user may type into it, which
// replaces what it shows with plain text.

namespace intake::ui {

class INTAKE_EXPORT CRichTextView : public CControl {
public:
    CRichTextView() : CControl(ControlKind::RichText) {}

    // Replaces the content with the document read from 8-bit RTF text (never fails: what cannot
    // be read is left out).
    void SetRtf(std::string_view rtf);
    // Replaces the content with plain text, as typing does.
    void SetWindowText(const std::wstring& text) override;
    // The text the view shows: paragraphs separated by '\n'.
    std::wstring GetWindowText() const override { return m_document.PlainText(); }
    std::wstring GetPlainText() const { return m_document.PlainText(); }
    const CRtfDocument& Document() const { return m_document; }

    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const { return m_readOnly; }

    // The user replaces the content by typing. False when read-only or disabled.
    bool UserType(const std::wstring& text);

protected:
    void Reset() override;

private:
    CRtfDocument m_document;
    bool m_readOnly = false;
};

} // namespace intake::ui
