/*
 * Builds three dialog templates as plain data, returned by value, so each caller owns its copy.
 * Entries are positional: 0 and {} only fill the places before a later value such as a group
 * caption or flags. Tests find controls by the ids given here.
 */
#include "QtTestSupport.h"

using namespace intake::ui;

// CRequiredPage in the screenshot test fetches 1047, 1001, 1024, 1023, 1058 and 1022 from this
// template and uses the results unchecked, so renumbering an entry or changing its kind must be
// matched there.
CDialogTemplate RequiredTemplate() {
    return {247,
            L"Required",
            {
                {1047, ControlKind::Edit, L"Process Name :", 255},
                {1001, ControlKind::Edit, L"Process Version :", 255},
                {1024, ControlKind::DropList, L"Key Raw Material :"},
                {1177, ControlKind::Button, L"...", 0, {}, Beside},
                {1023, ControlKind::DropList, L"Final Product :"},
                {1178, ControlKind::Button, L"...", 0, {}, Beside},
                {1058, ControlKind::DropList, L"Comment Type :"},
                {IDC_STATIC, ControlKind::Label,
                 L"Quick View (Embedded objects visible within popup editor):"},
                {1022, ControlKind::RichText, L"", 0, {}, ReadOnly},
                {1068, ControlKind::Button, L"Edit Comment"},
            }};
}

// Entries 1101 and 1102 join the group by repeating the caption of entry 1100, and all three start
// hidden and disabled. The check box names a group that has no Group entry of its own, with a
// leading space in the caption.
CDialogTemplate OptionalTemplate() {
    return {
        248,
        L"Optional",
        {
            {1052, ControlKind::Edit, L"Start Date Time :"},
            {1056, ControlKind::DropList, L"Output Unit of Measure Set :"},
            {1100, ControlKind::Group, L"Attach Document:", 0, {}, Hidden | Disabled},
            {1101, ControlKind::Edit, L"", 0, L"Attach Document:", Hidden | Disabled},
            {1102, ControlKind::Button, L"...", 0, L"Attach Document:", Beside | Hidden | Disabled},
            {1110, ControlKind::CheckBox,
             L"Final Vessel Contents or Total Stream (for Foods or Consumer Products)", 0,
             L" Batch Size Basis"},
        }};
}

CDialogTemplate NewStepTemplate() {
    // One shared string keeps the group caption identical in all entries, including its outer
    // spaces.
    const std::wstring group = L" Please select one ";
    // The lists beside the two later radio buttons, 1211 and 1213, start disabled, while the
    // fields 1201 to 1209 under the first one start enabled.
    return {243,
            L"Required",
            {
                {1200, ControlKind::RadioButton, L"Enter a New Step", 0, group},
                {1201, ControlKind::Edit, L"Step Name:", 255, group},
                {1202, ControlKind::Edit, L"Version:", 255, group},
                {1203, ControlKind::DropList, L"Facility:", 0, group},
                {1204, ControlKind::DropList, L"Key Input Intermediate:", 0, group},
                {1205, ControlKind::Button, L"...", 0, group, Beside},
                {1206, ControlKind::DropList, L"Key Output Intermediate:", 0, group},
                {1207, ControlKind::Button, L"...", 0, group, Beside},
                {1208, ControlKind::DropList, L"Input Unit of Measure Set:", 0, group},
                {1209, ControlKind::DropList, L"Output Unit of Measure Set:", 0, group},
                {1210, ControlKind::RadioButton, L"Copy an Existing Step", 0, group},
                {1211, ControlKind::DropList, L"", 0, group, Beside | Disabled},
                {1212, ControlKind::RadioButton, L"Link an Existing Step", 0, group},
                {1213, ControlKind::DropList, L"", 0, group, Beside | Disabled},
            }};
}
