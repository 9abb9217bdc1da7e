/*
 * Takes a snapshot of a form as plain values and answers lookups in it. CaptureForm walks the
 * controls in form order and copies what they report, so later changes to the form do not reach
 * the snapshot. Control and Focus search these copies and return a copy, or a default-constructed
 * state when nothing fits.
 */
#include "intake/ui/FormState.h"

#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/RichTextView.h"

namespace intake::ui {
namespace {

const CControlState& Missing() {
    static const CControlState missing;
    return missing;
}

} // namespace

std::wstring CControlRef::Describe() const {
    if (ById()) {
        return L"control " + std::to_wstring(m_id);
    }
    return L"control \"" + m_label + L"\"";
}

// An id returns its first match at once. A label has to be unique, so that search goes on to the
// end and a second match makes the result a missing one.
CControlState CFormState::Control(const CControlRef& ref) const {
    const CControlState* found = nullptr;
    for (const CControlState& control : controls) {
        const bool match = ref.ById() ? control.id == ref.Id()
                                      : !control.labelsOther && control.label == ref.Label();
        if (!match) {
            continue;
        }
        if (ref.ById()) {
            return control;
        }
        if (found != nullptr) {
            return Missing(); // the label is not unique
        }
        found = &control;
    }
    return found != nullptr ? *found : Missing();
}

CControlState CFormState::Focus() const {
    for (const CControlState& control : controls) {
        // The first focused control in form order is taken.
        if (control.focused) {
            return control;
        }
    }
    return Missing();
}

CFormState CaptureForm(const CFormWindow& form) {
    CFormState state;
    state.shown = form.IsWindow();
    state.title = form.GetWindowText();
    const auto& controls = form.Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const CControl& control = *controls[i];
        CControlState c;
        c.found = true;
        c.id = control.GetDlgCtrlID();
        c.kind = control.Kind();
        c.label = form.LabelOf(control);
        // True for a label followed by a control of another kind that goes by the same text. It
        // compares with c.label, so that has to be filled in first.
        c.labelsOther = control.Kind() == ControlKind::Label && i + 1 < controls.size() &&
                        form.LabelOf(*controls[i + 1]) == c.label &&
                        controls[i + 1]->Kind() != ControlKind::Label;
        c.text = control.GetWindowText();
        c.enabled = control.IsWindowEnabled();
        c.visible = control.IsWindowVisible();
        c.focused = control.HasFocus();
        // What follows depends on the class of the control; fields that do not apply keep their
        // defaults.
        if (const auto* list = dynamic_cast<const CComboBox*>(&control)) {
            for (const CComboBox::Entry& entry : list->Entries()) {
                // Texts and values are added in pairs, so one index fits both lists.
                c.entries.push_back(entry.text);
                c.values.push_back(entry.value);
            }
            c.selection = list->GetCurSel();
            c.selectedValue = list->GetSelectedValue();
        } else if (const auto* edit = dynamic_cast<const CEdit*>(&control)) {
            c.readOnly = edit->IsReadOnly();
            c.selStart = edit->GetSelStart();
            c.selEnd = edit->GetSelEnd();
            c.limit = edit->GetLimitText();
        } else if (const auto* button = dynamic_cast<const CButton*>(&control)) {
            c.check = button->GetCheck();
        } else if (const auto* view = dynamic_cast<const CRichTextView*>(&control)) {
            c.readOnly = view->IsReadOnly();
        }
        state.controls.push_back(std::move(c));
    }
    return state;
}

} // namespace intake::ui
