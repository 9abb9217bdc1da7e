#pragma once

#include "intake/Export.h"
#include "intake/ui/DialogTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

// What a form shows, read back as plain values: for tests, automation and reports.

namespace intake::ui {

class CFormWindow;

// A control as a script names it: by its id, or by the label the user sees (when unique).
class INTAKE_EXPORT CControlRef {
public:
    CControlRef(int32_t id) : m_id(id) {}
    CControlRef(const wchar_t* label) : m_label(label) {}
    CControlRef(std::wstring label) : m_label(std::move(label)) {}

    bool ById() const { return m_label.empty(); }
    int32_t Id() const { return m_id; }
    const std::wstring& Label() const { return m_label; }
    // "control 1047" or "control \"Process Name :\"".
    std::wstring Describe() const;

private:
    int32_t m_id = IDC_STATIC;
    std::wstring m_label;
};

struct INTAKE_EXPORT CControlState {
    bool found = false; // false for the state of a control that is not there
    int32_t id = IDC_STATIC;
    ControlKind kind = ControlKind::Label;
    std::wstring label;       // what the user reads beside or on it
    bool labelsOther = false; // a label that names the control beside it
    std::wstring text;        // caption, edit text, selected entry, rich text as plain text
    std::vector<std::wstring> entries; // list entries in list order
    std::vector<int32_t> values;       // their item values
    int selection = -1;                // selected entry, -1 for none
    int32_t selectedValue = -1;        // its item value, -1 for none
    int check = 0;
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    bool readOnly = false;
    int32_t selStart = 0; // selected characters of an edit box
    int32_t selEnd = 0;
    int32_t limit = 0;
};

struct INTAKE_EXPORT CFormState {
    bool shown = false; // false for a page that was never shown
    std::wstring title;
    std::vector<CControlState> controls;

    // The control by id or unique label; a state with found == false when there is none.
    // A copy, so that it stays valid when read from a temporary state such as Current().
    CControlState Control(const CControlRef& ref) const;
    // The control that has the focus, or a not-found state.
    CControlState Focus() const;
};

INTAKE_EXPORT CFormState CaptureForm(const CFormWindow& form);

} // namespace intake::ui
