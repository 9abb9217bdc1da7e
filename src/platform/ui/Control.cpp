#include "intake/ui/Control.h"

#include "intake/ui/FormWindow.h"

namespace intake::ui {

void CControl::EnableWindow(bool enable) {
    if (m_enabled != enable) {
        m_enabled = enable;
        Changed(Change::Enabled);
    }
}

void CControl::ShowWindow(bool show) {
    if (m_visible != show) {
        m_visible = show;
        Changed(Change::Visible);
    }
}

void CControl::SetFocus() {
    if (m_window && m_parent != nullptr) {
        m_parent->SetFocusTo(this);
    }
}

bool CControl::HasFocus() const {
    return m_window && m_parent && m_parent->GetFocus() == this;
}

void CControl::SetWindowText(const std::wstring& text) {
    if (m_text != text) {
        m_text = text;
        Changed(Change::Text);
    }
}

void CControl::Changed(Change what, int index) {
    if (m_window && m_parent != nullptr) {
        m_parent->ControlChanged(*this, what, index);
    }
}

void CControl::Notify(Notification code) {
    if (m_window && m_parent != nullptr) {
        m_parent->UserNotified(*this, code);
        m_parent->OnCommand(m_template.id, code);
    }
}

void CControl::Reset() {
    // An edit box starts empty; the other kinds start with the template's label.
    m_text = m_template.kind == ControlKind::Edit ? std::wstring() : m_template.label;
    m_enabled = (m_template.flags & Disabled) == 0;
    m_visible = (m_template.flags & Hidden) == 0;
}

void CControl::Attach(CFormWindow& parent, const CControlTemplate& control) {
    m_template = control;
    m_parent = &parent;
    m_window = false;
    // Comes after m_template is stored, since the starting state is read from it.
    Reset();
}

void CControl::Detach() {
    // m_parent is kept; clearing m_window is enough to stop reports, notifications and focus
    // requests.
    m_window = false;
}

} // namespace intake::ui
