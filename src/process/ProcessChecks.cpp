#include "process/ProcessChecks.h"

#include "forms/NameCheck.h"
#include "platform/ui/TextCompare.h"

CEntryRefusal CheckRequiredEntries(const intake::CIntakeContext& ctx, std::wstring& name,
                                   std::wstring& version, int32_t keyRawMaterialID,
                                   int32_t finalProductID) {
    if (name.empty()) {
        return {IDC_PROCESS_NAME, L"Please enter Process Name!"};
    }
    if (RemoveInvalidNameChars(ctx, name)) {
        return {IDC_PROCESS_NAME, {}, true};
    }
    if (version.empty()) {
        return {IDC_PROCESS_VERSION, L"Please enter Process Version!"};
    }
    if (RemoveInvalidNameChars(ctx, version)) {
        return {IDC_PROCESS_VERSION, {}, true};
    }
    if (keyRawMaterialID == -1) {
        return {IDC_KEY_RAW_MATERIAL, L"Please select Key Raw Material!"};
    }
    if (finalProductID == -1) {
        return {IDC_FINAL_PRODUCT, L"Please select Final Product!"};
    }
    return {};
}

bool TakesNameAndVersion(const std::wstring& name, const std::wstring& version, int32_t processID,
                         const std::wstring& rowName, const std::wstring& rowVersion,
                         int32_t rowProcessID) {
    return SameName(rowName, name) && SameName(rowVersion, version) &&
           (processID == -1 || rowProcessID != processID);
}

std::wstring TrimBlanks(const std::wstring& text) {
    return TrimName(text);
}

std::wstring ProposedProcessName(int32_t processCounter) {
    return L"Process" + std::to_wstring(processCounter);
}

bool NameUsesCounter(const std::wstring& name, int32_t processCounter) {
    return intake::ui::EqualsNoCase(name, ProposedProcessName(processCounter));
}
