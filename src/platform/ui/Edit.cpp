/*
 * Holds the text, selection, length limit and read-only state of an edit field. The setters serve
 * the program and report to the view through Changed; UserType serves the user, obeys the limit
 * and the read-only state, and also sends a notification to the form. Reset goes back to the
 * template's settings.
 */
#include "intake/ui/Edit.h"

namespace intake::ui {

void CEdit::SetWindowText(const std::wstring& text) {
    const bool changed = text != m_text;
    m_text = text;
    // The selection collapses to the end of the text, also when the text is equal; a view hears of
    // a different text only.
    m_selStart = m_selEnd = static_cast<int32_t>(text.size());
    if (changed) {
        Changed(Change::Text);
    }
}

void CEdit::SetLimitText(int32_t limit) {
    if (m_limit != limit) {
        m_limit = limit;
        Changed(Change::Limit);
    }
}

void CEdit::SetReadOnly(bool readOnly) {
    if (m_readOnly != readOnly) {
        m_readOnly = readOnly;
        Changed(Change::ReadOnly);
    }
}

// The end is put in range first because the start is checked against it. With five characters, (0,
// -1) selects 0 to 5, (-1, 3) gives 3 to 3 and (4, 2) gives 2 to 2.
void CEdit::SetSel(int32_t start, int32_t end) {
    const auto size = static_cast<int32_t>(m_text.size());
    if (end < 0 || end > size) {
        end = size;
    }
    if (start < 0 || start > end) {
        start = end;
    }
    m_selStart = start;
    m_selEnd = end;
    Changed(Change::EditSelection);
}

// Replaces the whole text rather than inserting at the selection. A limit of 0 or less means no
// limit; a longer text is cut to fit. Typing the text already there succeeds without a
// notification.
bool CEdit::UserType(const std::wstring& text) {
    if (!IsWindow() || m_readOnly || !IsWindowEnabled() || !IsWindowVisible()) {
        return false;
    }
    std::wstring typed = text;
    if (m_limit > 0 && typed.size() > static_cast<size_t>(m_limit)) {
        typed.resize(static_cast<size_t>(m_limit));
    }
    SetFocus();
    if (typed != m_text) {
        SetWindowText(typed);
        Notify(Notification::Changed);
    }
    return true;
}

void CEdit::Reset() {
    CControl::Reset();
    m_limit = Template().limit;
    m_readOnly = (Template().flags & ReadOnly) != 0;
    m_selStart = m_selEnd = 0;
}

} // namespace intake::ui
