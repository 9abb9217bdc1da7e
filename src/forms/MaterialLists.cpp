#include "forms/MaterialLists.h"

#include "forms/ListNotify.h"
#include "forms/ValueQuery.h"
#include "intake/Statement.h"
#include "materials/MaterialCommonSet.h"
#include "platform/os/CaseFold.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// The columns a list needs, found by name in the listing query's columns once per read.
struct CListColumns {
    std::array<int, 3> at{-1, -1, -1}; // MaterialID, MaterialName, MaterialTypeID

    explicit CListColumns(const intake::CStatement& row) {
        constexpr const wchar_t* kNames[] = {L"MaterialID", L"MaterialName", L"MaterialTypeID"};
        for (int c = 0; c < row.ColumnCount(); ++c) {
            const std::wstring name = row.ColumnName(c);
            for (size_t k = 0; k < at.size(); ++k) {
                if (at[k] < 0 && intake::EqualsFolded(name, kNames[k])) {
                    at[k] = c;
                }
            }
        }
    }
};

bool ReadListing(int32_t materialID, std::optional<int32_t> type,
                 const std::function<bool(int32_t type)>& wanted,
                 const std::function<void(int32_t id, std::wstring name)>& row) {
    const std::wstring query = CMaterialCommonSet::GetShared()->ListingQuery(L"");
    std::optional<CListColumns> columns;
    const auto take = [&](const intake::CStatement& statement) {
        if (!columns) {
            columns.emplace(statement);
        }
        const auto& at = columns->at;
        if (!wanted(at[2] < 0 ? -1 : ColumnId(statement, at[2]))) {
            return;
        }
        row(at[0] < 0 ? -1 : ColumnId(statement, at[0]),
            at[1] < 0 ? std::wstring() : ColumnText(statement, at[1]));
    };
    std::map<std::wstring, intake::CDbValue> params{
        {L"pMaterialID", intake::CDbValue{int64_t{materialID}}}};
    std::wstring where;
    if (type) {
        params.emplace(L"intakeListType", intake::CDbValue{int64_t{*type}});
        where = L"MaterialTypeID = :intakeListType";
    }
    return OnMaterialsDatabase([&](intake::CDatabase* materials) {
        return QueryStoredColumns(materials, query, L"MaterialID, MaterialName, MaterialTypeID",
                                  where, params, take);
    });
}

} // namespace

bool ReadMaterialList(std::optional<int32_t> type, const std::function<bool(int32_t type)>& wanted,
                      const std::function<void(int32_t id, std::wstring name)>& row) {
    return ReadListing(-1, type, wanted, row);
}

bool FindListedMaterial(int32_t materialID, std::optional<std::wstring>& name) {
    name.reset();
    return ReadListing(
        materialID, std::nullopt, [](int32_t) { return true; },
        [&](int32_t id, std::wstring text) {
            if (!name && id == materialID) {
                name = std::move(text);
            }
        });
}

bool FillListsAtOnce(std::span<intake::ui::CComboBox* const> lists,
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
        NotifyListFilled(list);
    }
    return true;
}
