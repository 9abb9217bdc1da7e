#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>

namespace intake::ui {
class CComboBox;
}

// Modes of FillEquipmentCombo: every unit of the equipment database, or the units of one
// category (any mode but kAllEquipment does).
inline constexpr int32_t kAllEquipment = -1;
inline constexpr int32_t kEquipmentOfCategory = 0;

// Adds the equipment units to `list`: display text [KZTag], item value [ActualEquipID]. Mode
// kAllEquipment lists [EquipmentActual]; any other mode lists the units of `category` through
// [QryEquipmentForCategory] and then tells the host the list was filled (HostComboFilled).
// False, with its message, when the list is missing or the equipment database cannot be read;
// entries added before a failure stay.
bool FillEquipmentCombo(const intake::CIntakeContext& ctx, int32_t mode,
                        const std::wstring& category, intake::ui::CComboBox* list);

// Preselects a stored unit in a filled equipment list: the entry whose item value is
// `equipmentID`. Only when that unit is not in the list does the first entry beginning with
// its `tag` get selected, and then the user is told which unit the list shows in its place; an
// empty tag selects nothing then. With no stored unit (-1), the first entry beginning with
// `tag` is selected, as for any list.
void SelectStoredEquipment(intake::ui::CComboBox& list, int32_t equipmentID,
                           const std::wstring& tag);
