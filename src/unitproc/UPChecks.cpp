/*
 * Checks stop at the first refusal, so with both entries missing just the name is reported; the
 * default result, None with a null message, lets OK proceed.
 */
#include "unitproc/UPChecks.h"

CUPCheck CheckUnitProcedure(const std::wstring& name, int32_t primaryEquipmentID) {
    if (name.empty()) {
        return {UPEntry::Name, L"Please enter Unit Procedure Name!"};
    }
    if (primaryEquipmentID == -1) {
        return {UPEntry::PrimaryEquipment, L"Please select Primary Equipment!"};
    }
    return {};
}

std::wstring UPDialogTitle(int32_t unitProcedureID) {
    return unitProcedureID == -1 ? L"Add a Unit Procedure" : L"Edit a Unit Procedure";
}
