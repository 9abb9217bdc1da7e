#include "forms/PureComponentCombos.h"

#include "forms/ListNotify.h"
#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"

#include <vector>

using intake::ui::CComboBox;
using intake::ui::ShowMessage;

bool FillPureComponentCombos(const std::vector<CComboBox*>& lists,
                             const std::vector<int32_t>& preselect) {
    if (lists.empty()) {
        return false;
    }
    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    materials->m_strFilter = L"[MaterialTypeID] = 1";
    if (!materials->OpenForMaterial(-1, L"", L"")) {
        ShowMessage(
            L"Can't open the Pure Component table in the database to initialize combo boxes!");
        CMaterialCommonSet::ReleaseShared();
        return false;
    }
    // Read once, then one sorted fill per list: a list of many materials sorts once instead of
    // finding each entry's place.
    std::vector<CComboBox::Entry> entries;
    while (!materials->IsEOF()) {
        entries.push_back({materials->GetMaterialName(), materials->GetMaterialID()});
        if (!materials->Guard([&] { materials->MoveNext(); })) {
            break;
        }
    }
    materials->CloseIfOpen();
    CMaterialCommonSet::ReleaseShared();
    // A list that is gone stops the fill where the walk meets it: at the first row, after the
    // lists before it got that row.
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!ListIsAlive(lists[i])) {
            for (size_t j = 0; j < i && !entries.empty(); ++j) {
                const int index = lists[j]->AddEntry(entries[0].text, entries[0].value);
                if (j < preselect.size() && preselect[j] == entries[0].value) {
                    lists[j]->SetCurSel(index);
                }
            }
            return false;
        }
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        CComboBox* list = lists[i];
        list->AddEntries(entries);
        // The entry itself, not the first of that name: two materials may share one.
        if (i < preselect.size() && preselect[i] != -1) {
            list->SelectValue(preselect[i]);
        }
    }
    for (CComboBox* list : lists) {
        NotifyListFilled(list);
    }
    return true;
}

void PickPureComponent(CComboBox* list) {
    if (list == nullptr) {
        return;
    }
    CHostWaitCursor busy;
    const int32_t chosen = list->GetSelectedValue();
    SendHostMessage(HostPickPureComponent, chosen);
    list->ResetContent();
    FillPureComponentCombos({list});

    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(-1, L"", L"")) {
        ShowMessage(L"Can't open the Pure Component table to selecte a material!");
        CMaterialCommonSet::ReleaseShared();
        return;
    }
    while (!materials->IsEOF()) {
        if (materials->GetMaterialID() == chosen) {
            list->SelectValue(chosen);
            break;
        }
        if (!materials->Guard([&] { materials->MoveNext(); })) {
            break;
        }
    }
    materials->CloseIfOpen();
}
