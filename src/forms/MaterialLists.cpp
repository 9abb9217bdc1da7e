#include "forms/MaterialLists.h"

#include "forms/ListNotify.h"
#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "platform/ui/TextCompare.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>

using intake::ui::CComboBox;

namespace {

constexpr int32_t kPureComponent = 1;

// `nameFrom`/`nameTo`, when given, keep the rows whose [MaterialName] lies between them (the
// column's own comparison, ignoring ASCII case), found through the names' index.
bool ReadListing(const intake::CIntakeContext& ctx, int32_t materialID, std::optional<int32_t> type,
                 const std::function<bool(int32_t type)>& wanted,
                 const std::function<void(int32_t id, std::wstring name)>& row,
                 const std::optional<std::pair<std::wstring, std::wstring>>& names = {},
                 CCheckedStoredQuery* checked = nullptr) {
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
        where = LR"("MaterialTypeID" = :intakeListType)";
    }
    if (names) {
        params.emplace(L"intakeNameFrom", intake::CDbValue{names->first});
        params.emplace(L"intakeNameTo", intake::CDbValue{names->second});
        where += std::wstring(where.empty() ? L"" : L" AND ") +
                 LR"("MaterialID" IN (SELECT "MaterialID" FROM "KZMaterial" WHERE )"
                 LR"("MaterialName" >= :intakeNameFrom AND "MaterialName" < :intakeNameTo))";
    }
    return OnMaterialsDatabase(ctx, [&](intake::CDatabase* materials) {
        return QueryStoredColumns(ctx, materials, query,
                                  LR"("MaterialID", "MaterialName", "MaterialTypeID")", where,
                                  params, take, checked);
    });
}

// The open connection the material sets share, for the caller to keep; none when it cannot be
// opened, which the read that follows reports.
std::shared_ptr<intake::CDatabase> OpenMaterialsConnection(const intake::CIntakeContext& ctx) {
    try {
        return MaterialsDatabase(ctx);
    } catch (const intake::CDbError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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

bool ReadPureComponents(const intake::CIntakeContext& ctx, std::vector<CComboBox::Entry>& entries,
                        CCheckedStoredQuery* checked) {
    const bool read = ReadListing(
        ctx, -1, kPureComponent, [](int32_t type) { return type == kPureComponent; },
        [&](int32_t id, std::wstring name) {
            entries.push_back({std::move(name), id});
        },
        {}, checked);
    // The shared set goes as it did when the fill read through it, with nothing left of the
    // fill on it.
    CMaterialCommonSet::ReleaseShared();
    if (!read && entries.empty()) {
        intake::ui::ShowMessage(
            ctx, L"Can't open the Pure Component table in the database to initialize combo boxes!");
        return false;
    }
    return true;
}

bool FindPureComponentByText(const intake::CIntakeContext& ctx, const std::wstring& text,
                             std::optional<CComboBox::Entry>& found, CCheckedStoredQuery* checked) {
    found.reset();
    if (text.empty()) {
        return true;
    }
    // The names the index can be asked for: those beginning with the text's lead as the column
    // compares it (ASCII case ignored), up to its first character that other characters fold to
    // as well (I and K, from U+0130 and U+212A) or that the column does not fold as the lists do.
    std::wstring lead;
    for (const wchar_t c : text) {
        const wchar_t folded = intake::ui::FoldCase(c);
        if (folded < L' ' || folded > L'~' || folded == L'i' || folded == L'k') {
            break;
        }
        lead += folded;
    }
    std::optional<std::pair<std::wstring, std::wstring>> names;
    if (!lead.empty()) {
        std::wstring to = lead;
        to.back() = static_cast<wchar_t>(to.back() + 1);
        names.emplace(std::move(lead), std::move(to));
    }
    // The list's first match is the least text among the matches, the earliest of equal ones.
    const bool read = ReadListing(
        ctx, -1, kPureComponent, [](int32_t type) { return type == kPureComponent; },
        [&](int32_t id, std::wstring name) {
            if (intake::ui::StartsWithNoCase(name, text) &&
                (!found || intake::ui::CompareNoCase(name, found->text) < 0)) {
                found = CComboBox::Entry{std::move(name), id};
            }
        },
        names, checked);
    if (!read) {
        found.reset();
    }
    return read;
}

bool DeferPureComponentCombos(const intake::CIntakeContext& ctx, std::span<CComboBox* const> lists,
                              const std::wstring& selectText) {
    // The lists keep the connection the look-up reads on: their fills, and a save's look-ups on
    // the materials while the sheet is open, read on it again instead of opening the file anew.
    const std::shared_ptr<intake::CDatabase> kept = OpenMaterialsConnection(ctx);
    // The listing query's text, checked once for the look-up and the fill.
    const auto checked = std::make_shared<CCheckedStoredQuery>();
    std::optional<CComboBox::Entry> shown;
    const bool read = FindPureComponentByText(ctx, selectText, shown, checked.get());
    CMaterialCommonSet::ReleaseShared();
    if (!read) {
        intake::ui::ShowMessage(
            ctx, L"Can't open the Pure Component table in the database to initialize combo boxes!");
        return false;
    }
    // One read for all the lists, by the first that is needed; the others take its entries.
    auto entriesRead = std::make_shared<std::optional<std::vector<CComboBox::Entry>>>();
    for (CComboBox* list : lists) {
        if (!ListIsAlive(list)) {
            return false;
        }
        list->DeferFill(
            [&ctx, kept, checked, entriesRead](CComboBox& filled) {
                if (!*entriesRead) {
                    std::vector<CComboBox::Entry> entries;
                    if (!ReadPureComponents(ctx, entries, checked.get())) {
                        return;
                    }
                    *entriesRead = std::move(entries);
                }
                filled.AddEntries(**entriesRead);
            },
            shown);
    }
    for (CComboBox* list : lists) {
        NotifyListFilled(ctx, list);
    }
    return true;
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
