#include "forms/MaterialLists.h"

#include "forms/ListNotify.h"
#include "forms/ValueQuery.h"
#include "intake/Statement.h"
#include "materials/MaterialCommonSet.h"

#include <algorithm>
#include <map>

namespace {

bool ReadListing(const intake::CIntakeContext& ctx, int32_t materialID, std::optional<int32_t> type,
                 const std::function<bool(int32_t type)>& wanted,
                 const std::function<void(int32_t id, std::wstring name)>& row) {
    const std::wstring query = CMaterialCommonSet::GetShared()->ListingQuery(L"");
    const auto take = [&](const intake::CStatement& statement) {
        if (wanted(ColumnId(statement, 2))) {
            row(ColumnId(statement, 0), ColumnText(statement, 1));
        }
    };
    std::map<std::wstring, intake::CDbValue> params{
        {L"pMaterialID", intake::CDbValue{int64_t{materialID}}}};
    std::wstring where;
    if (type) {
        params.emplace(L"intakeListType", intake::CDbValue{int64_t{*type}});
        where = L"MaterialTypeID = :intakeListType";
    }
    return OnMaterialsDatabase(ctx, [&](intake::CDatabase* materials) {
        return QueryStoredColumns(ctx, materials, query,
                                  L"MaterialID, MaterialName, MaterialTypeID", where, params, take);
    });
}

} // namespace

bool ReadMaterialList(const intake::CIntakeContext& ctx, std::optional<int32_t> type,
                      const std::function<bool(int32_t type)>& wanted,
                      const std::function<void(int32_t id, std::wstring name)>& row) {
    return ReadListing(ctx, -1, type, wanted, row);
}

bool FindListedMaterial(const intake::CIntakeContext& ctx, int32_t materialID,
                        std::optional<std::wstring>& name) {
    name.reset();
    return ReadListing(
        ctx, materialID, std::nullopt, [](int32_t) { return true; },
        [&](int32_t id, std::wstring text) {
            if (!name && id == materialID) {
                name = std::move(text);
            }
        });
}

bool FillListsAtOnce(const intake::CIntakeContext& ctx,
                     std::span<intake::ui::CComboBox* const> lists,
                     std::vector<intake::ui::CComboBox::Entry> entries,
                     const std::optional<intake::ui::CComboBox::Entry>& first,
                     std::span<const int32_t> preselect) {
    const auto preselected = [&](size_t i, int32_t value) {
        return i < preselect.size() && preselect[i] == value;
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        if (ListIsAlive(lists[i])) {
            continue;
        }
        for (size_t j = 0; j < i && first; ++j) {
            const int index = lists[j]->AddEntry(first->text, first->value);
            if (preselected(j, first->value)) {
                lists[j]->SetCurSel(index);
            }
        }
        return false;
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        intake::ui::CComboBox* list = lists[i];
        list->AddEntries(entries);
        // The entry itself, not the first of its name: two materials may share one.
        if (i < preselect.size() &&
            std::any_of(entries.begin(), entries.end(),
                        [&](const auto& entry) { return entry.value == preselect[i]; })) {
            list->SelectValue(preselect[i]);
        }
    }
    for (intake::ui::CComboBox* list : lists) {
        NotifyListFilled(ctx, list);
    }
    return true;
}
