/*
 * Shows a document that is replaced as a whole, either read from RTF or made from plain text. The
 * program's setters report to the view, and UserType also notifies the form. Unlike the edit
 * field, it does not compare old and new text, so setting the same text again is reported too.
 */
#include "intake/ui/RichTextView.h"

#include "platform/ui/RtfReader.h"

namespace intake::ui {

void CRichTextView::SetRtf(std::string_view rtf) {
    m_document = ReadRtf(rtf);
    Changed(Change::Text);
}

void CRichTextView::SetWindowText(const std::wstring& text) {
    // Formatting of the former document is lost.
    m_document = CRtfDocument::FromPlainText(text);
    Changed(Change::Text);
}

void CRichTextView::SetReadOnly(bool readOnly) {
    if (m_readOnly != readOnly) {
        m_readOnly = readOnly;
        Changed(Change::ReadOnly);
    }
}

// Refuses input under the same conditions as the edit field, but has no length limit.
bool CRichTextView::UserType(const std::wstring& text) {
    if (!IsWindow() || m_readOnly || !IsWindowEnabled() || !IsWindowVisible()) {
        return false;
    }
    SetFocus();
    SetWindowText(text);
    Notify(Notification::Changed);
    return true;
}

void CRichTextView::Reset() {
    CControl::Reset();
    m_document = {};
    m_readOnly = (Template().flags & ReadOnly) != 0;
}

} // namespace intake::ui
