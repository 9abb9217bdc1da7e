/*
 * Fills combo boxes from the shared common material set and lets the user change the cell in one
 * of them. FillMaterialCombos walks the set once, matches each row's type name against the filter
 * and adds the row to every list given. PickCell sends the host its browse message, calls that
 * fill for cells, then walks the same set again to restore the choice. Both walks use one shared
 * object, so each exit closes it before anyone else opens it.
 */
#include "step/CellTypeLists.h"

#include "forms/ListNotify.h"
#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "platform/ui/TextCompare.h"

#include <iterator>

using intake::ui::ShowMessage;

namespace {

// The material service's names of the material types ([MaterialTypeID] 1 to 5).
std::wstring TypeNameOf(int32_t materialTypeID) {
    constexpr const wchar_t* kNames[] = {L"PureComp", L"Mixture", L"Cell", L"Utility",
                                         L"Pseudocomponent"};
    // Identifiers start at 1 and the table at 0: 3 reads kNames[2], "Cell", while 0 or 6 falls
    // outside the table.
    return materialTypeID >= 1 && materialTypeID <= static_cast<int32_t>(std::size(kNames))
               ? kNames[materialTypeID - 1]
               : L"";
}

} // namespace

// Only names, identifiers and types are needed, so the lists read the common material rows and
// none of the properties a full material load brings.
bool FillMaterialCombos(std::span<intake::ui::CComboBox* const> lists,
                        const std::wstring& materialType, std::span<const int32_t> preselect) {
    if (lists.empty()) {
        return false;
    }
    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(-1, L"", L"") || materials->IsEOF()) {
        ShowMessage(L"Can't open the Materials table in the database to initialize combo boxes!");
        materials->CloseIfOpen();
        return false;
    }
    // A failed MoveNext ends the walk; without this the loop could stay on the same row forever.
    bool walked = true;
    while (walked && !materials->IsEOF()) {
        const bool wanted =
            materialType.empty() ||
            intake::ui::EqualsNoCase(materialType, TypeNameOf(materials->GetMaterialTypeID()));
        const std::wstring name = materials->GetMaterialName();
        const int32_t materialID = materials->GetMaterialID();
        for (size_t i = 0; i < lists.size(); ++i) {
            intake::ui::CComboBox* list = lists[i];
            // Checked for each list on every row, wanted or not, before anything is added to it.
            if (!ListIsAlive(list)) {
                materials->CloseIfOpen();
                return false;
            }
            if (!wanted) {
                continue;
            }
            const int index = list->AddEntry(name, materialID);
            // preselect may be shorter than lists: with {7} and two lists, only the first selects
            // material 7.
            if (i < preselect.size() && preselect[i] == materialID) {
                list->SetCurSel(index);
            }
        }
        walked = materials->Guard([&] { materials->MoveNext(); });
    }
    materials->CloseIfOpen();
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
    // Read before ResetContent empties the list; the same value goes to the host and drives the
    // reselection below.
    const int32_t picked = list->GetSelectedValue();
    SendHostMessage(HostPickCellMaterial, picked);
    list->ResetContent();
    intake::ui::CComboBox* const lists[] = {list};
    FillMaterialCombos(lists, L"Cell");

    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(-1, L"", L"") || materials->IsEOF()) {
        ShowMessage(L"Can't open the KZMaterial table to select a cell!");
        materials->CloseIfOpen();
        return;
    }
    while (!materials->IsEOF()) {
        // Selecting only once the row is found leaves the list without a choice when the cell no
        // longer exists.
        if (materials->GetMaterialID() == picked) {
            list->SelectValue(picked);
            break;
        }
        if (!materials->Guard([&] { materials->MoveNext(); })) {
            break;
        }
    }
    materials->CloseIfOpen();
}
