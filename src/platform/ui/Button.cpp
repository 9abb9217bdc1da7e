/*
 * Keeps a button's check state and carries out a user's click on it. The state changes before the
 * Clicked notification goes out, so a handler already reads the new one.
 */
#include "intake/ui/Button.h"

#include "intake/ui/FormWindow.h"

namespace intake::ui {

void CButton::SetCheck(int check) {
    if (m_check != check) {
        m_check = check;
        Changed(Change::Check);
    }
}

bool CButton::UserClick() {
    if (!IsWindow() || !IsWindowEnabled() || !IsWindowVisible()) {
        return false;
    }
    if (Kind() == ControlKind::CheckBox) {
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (Kind() == ControlKind::RadioButton) {
        // Radio buttons of one template group exclude each other, so the others are cleared first.
        for (CControl* other : GetParent()->Controls()) {
            if (other != this && other->Kind() == ControlKind::RadioButton &&
                other->Template().group == Template().group) {
                static_cast<CButton*>(other)->SetCheck(BST_UNCHECKED);
            }
        }
        SetCheck(BST_CHECKED);
    }
    SetFocus();
    Notify(Notification::Clicked);
    return true;
}

void CButton::Reset() {
    CControl::Reset();
    // Set directly, so no change is reported.
    m_check = BST_UNCHECKED;
}

} // namespace intake::ui
