#include "forms/EquipmentCombo.h"

#include "forms/ErrorMessages.h"
#include "forms/ListNotify.h"
#include "forms/SelectStored.h"
#include "forms/ShowFailure.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "records/EquipmentSet.h"
#include "records/QueryEquipmentForCategory.h"

#include <memory>
#include <new>

using intake::ui::ShowMessage;

namespace {

// Adds a row per entry until the end or a database error (shown); the set is closed after.
template <class Set> void AddRows(Set& set, intake::ui::CComboBox& list) {
    while (!set.IsEOF()) {
        list.AddEntry(set.m_KZTag, set.m_ActualEquipID);
        if (!set.Guard([&] { set.MoveNext(); })) {
            ShowFailure(set.Context(), set);
            break;
        }
    }
    set.CloseSet();
}

template <class Set> std::unique_ptr<Set> Create(const intake::CIntakeContext& ctx) {
    try {
        return std::make_unique<Set>(ctx);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

bool FillEquipmentCombo(const intake::CIntakeContext& ctx, int32_t mode,
                        const std::wstring& category, intake::ui::CComboBox* list) {
    if (list == nullptr) {
        return false;
    }
    if (mode == kAllEquipment) {
        std::unique_ptr<CEquipmentSet> equipment = Create<CEquipmentSet>(ctx);
        if (!equipment) {
            ShowMessage(ctx, L"No enough memory to create the Equipment record set!");
            return false;
        }
        if (!equipment->OpenSet()) {
            ShowFailure(ctx, *equipment);
            ShowMessage(
                ctx, L"Can't open the Equipment table in the database to initialize combo boxes!");
            return false;
        }
        AddRows(*equipment, *list);
        return true;
    }
    std::unique_ptr<CQueryEquipmentForCategory> query = Create<CQueryEquipmentForCategory>(ctx);
    if (!query) {
        ShowMessage(ctx, L"No enough memory to create the Query Equipment record set!");
        return false;
    }
    if (!query->OpenSet(category)) {
        ShowFailure(ctx, *query);
        ShowMessage(ctx, L"Failed to run a query the Equipment table in the database to initialize "
                         L"combo boxes!");
        return false;
    }
    AddRows(*query, *list);
    NotifyListFilled(ctx, list);
    return true;
}

void SelectStoredEquipment(intake::ui::CComboBox& list, int32_t equipmentID,
                           const std::wstring& tag) {
    if (!SelectStored(list, equipmentID, tag) || equipmentID == -1 ||
        list.GetSelectedValue() == equipmentID) {
        return;
    }
    ShowFormMessage(&list,
                    L"The equipment unit " + tag +
                        L" of this unit procedure is not in the list of equipment units. " +
                        list.GetLBText(list.GetCurSel()) +
                        L" is selected instead: check the Primary Equipment Unit before you save.",
                    intake::ui::MessageStyle::Plain);
}
