#include "step/CellTypeLists.h"

#include "forms/ListNotify.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextCompare.h"

using intake::ui::ShowMessage;

bool FillMaterialCombos(std::span<intake::ui::CComboBox* const> lists,
                        const std::wstring& materialType, std::span<const int32_t> preselect) {
    if (lists.empty()) {
        return false;
    }
    CMaterialSet* materials = CMaterialSet::Instance();
    if (materials == nullptr) {
        ShowMessage(L"No enough memory to create the Material record set!");
        return false;
    }
    if (!materials->OpenSet(-1, L"")) {
        ShowMessage(L"Can't open the Materials table in the database to initialize combo boxes!");
        materials->Destroy();
        return false;
    }
    for (; !materials->IsEOF(); materials->MoveNext()) {
        const bool wanted =
            materialType.empty() || intake::ui::EqualsNoCase(materialType, materials->MaterialType);
        for (size_t i = 0; i < lists.size(); ++i) {
            intake::ui::CComboBox* list = lists[i];
            if (!ListIsAlive(list)) {
                materials->Destroy();
                return false;
            }
            if (!wanted) {
                continue;
            }
            list->AddEntry(materials->MaterialName, materials->MaterialID);
            if (i < preselect.size() && preselect[i] == materials->MaterialID) {
                list->SelectString(-1, materials->MaterialName);
            }
        }
    }
    materials->CloseSet();
    materials->Destroy();
    for (intake::ui::CComboBox* list : lists) {
        NotifyListFilled(list);
    }
    return true;
}

void PickCell(intake::ui::CComboBox* list) {
    if (list == nullptr) {
        return;
    }
    CHostWaitCursor busy;
    const int32_t picked = list->GetSelectedValue();
    SendHostMessage(HostPickCellMaterial, picked);
    list->ResetContent();
    intake::ui::CComboBox* const lists[] = {list};
    FillMaterialCombos(lists, L"Cell");

    CMaterialSet* materials = CMaterialSet::Instance();
    if (materials == nullptr || !materials->OpenSet(-1, L"")) {
        ShowMessage(L"Can't open the KZMaterial table to select a cell!");
        return;
    }
    for (; !materials->IsEOF(); materials->MoveNext()) {
        if (materials->MaterialID == picked) {
            list->SelectString(-1, materials->MaterialName);
            break;
        }
    }
    materials->CloseSet();
}
