#pragma once

#include <cstdint>
#include <string>

// Which entry of the unit procedure dialog refuses OK.
enum class UPEntry { None, Name, PrimaryEquipment };

struct CUPCheck {
    UPEntry entry = UPEntry::None;
    const wchar_t* message = nullptr;
};

// The dialog's checks on OK, in order: a name (taken as typed, blanks are a name), then a
// primary equipment unit.
CUPCheck CheckUnitProcedure(const std::wstring& name, int32_t primaryEquipmentID);

// "Add a Unit Procedure" for a new one, "Edit a Unit Procedure" otherwise.
std::wstring UPDialogTitle(int32_t unitProcedureID);
