#include "step/CellTypeLists.h"

#include "forms/ListNotify.h"
#include "forms/MaterialLists.h"
#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "platform/ui/TextCompare.h"

#include <iterator>
#include <optional>
#include <vector>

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

// Only names, identifiers and types are needed, so the lists read those columns of the common
// material rows, by one statement, and none of the properties a full material load brings.
bool FillMaterialCombos(const intake::CIntakeContext& ctx,
                        std::span<intake::ui::CComboBox* const> lists,
                        const std::wstring& materialType, std::span<const int32_t> preselect) {
    if (lists.empty()) {
        return false;
    }
    std::vector<intake::ui::CComboBox::Entry> entries;
    std::optional<intake::ui::CComboBox::Entry> first; // the walk's first row, when listed
    bool any = false;
    ReadMaterialList(
        ctx, std::nullopt,
        [&](int32_t type) {
            const bool wanted =
                materialType.empty() || intake::ui::EqualsNoCase(materialType, TypeNameOf(type));
            if (!any && wanted) {
                first = intake::ui::CComboBox::Entry{}; // filled in by the row itself
            }
            any = true;
            return wanted;
        },
        [&](int32_t id, std::wstring name) {
            entries.push_back({std::move(name), id});
            if (first && entries.size() == 1) {
                first = entries.back();
            }
        });
    if (!any) {
        // Nothing to list: the table cannot be read, or holds no material.
        ShowMessage(ctx,
                    L"Can't open the Materials table in the database to initialize combo boxes!");
        return false;
    }
    return FillListsAtOnce(ctx, lists, std::move(entries), first, preselect);
}

void PickCell(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list) {
    if (list == nullptr) {
        return;
    }
    CHostWaitCursor busy(ctx);
    const int32_t picked = list->GetSelectedValue();
    SendHostMessage(ctx, HostPickCellMaterial, picked);
    list->ResetContent();
    intake::ui::CComboBox* const lists[] = {list};
    const bool filled = FillMaterialCombos(ctx, lists, L"Cell");

    // A table without any material is reported here too, as the walk for the choice found none.
    std::optional<std::wstring> found;
    const bool none = !filled && ListIsAlive(list) && list->GetCount() == 0;
    if (!FindListedMaterial(ctx, picked, found) || none) {
        ShowMessage(ctx, L"Can't open the KZMaterial table to select a cell!");
        return;
    }
    if (found) {
        list->SelectValue(picked);
    }
}
