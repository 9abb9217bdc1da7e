#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A form described as data, like a dialog resource: its title and its controls in tab order.
// Pages, dialogs and both backends build their windows from it.

namespace intake::ui {

enum class ControlKind {
    Edit,        // one-line text box; `label` is shown before it
    DropList,    // drop-down list without an edit part; `label` is shown before it
    CheckBox,    // `label` is its caption
    RadioButton, // `label` is its caption
    Button,      // push button; `label` is its caption
    Label,       // static text
    Group,       // a group box titled `label`; gives that group an id and its own flags
    RichText,    // multi-line rich-text view; `label` (if any) is shown above it
};

// Control flags, combined with |.
enum ControlFlag : uint32_t {
    NoFlags = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    ReadOnly = 1u << 2,      // edit box and rich-text view
    Beside = 1u << 3,        // placed to the right of the control before it, in the same row
    DefaultButton = 1u << 4, // Enter presses it
    MultiLine = 1u << 5,     // edit box with several lines
};

// Control identifiers shared by every form.
constexpr int32_t IDC_STATIC = -1;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
constexpr int32_t ID_HELP = 57670;

struct CControlTemplate {
    CControlTemplate() = default;
    CControlTemplate(int32_t id_, ControlKind kind_, std::wstring label_ = {}, int32_t limit_ = 0,
                     std::wstring group_ = {}, uint32_t flags_ = NoFlags)
        : id(id_), kind(kind_), label(std::move(label_)), limit(limit_), group(std::move(group_)),
          flags(flags_) {}

    int32_t id = IDC_STATIC;
    ControlKind kind = ControlKind::Label;
    std::wstring label;
    int32_t limit = 0;  // most characters an edit box takes; 0 for no limit
    std::wstring group; // title of the group box the control sits in; empty for none
    uint32_t flags = NoFlags;
};

struct INTAKE_EXPORT CDialogTemplate {
    int32_t id = 0; // the resource number, for reference
    std::wstring title;
    std::vector<CControlTemplate> controls;

    // The first control with the id, or null.
    const CControlTemplate* Find(int32_t controlID) const;
};

} // namespace intake::ui
