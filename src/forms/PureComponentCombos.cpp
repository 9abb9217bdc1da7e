#include "forms/PureComponentCombos.h"

#include "forms/ListNotify.h"
#include "intake/HostSession.h"
#include "materials/MaterialCommonSet.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"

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
    while (!materials->IsEOF()) {
        const std::wstring name = materials->GetMaterialName();
        const int32_t materialID = materials->GetMaterialID();
        for (size_t i = 0; i < lists.size(); ++i) {
            CComboBox* list = lists[i];
            if (!ListIsAlive(list)) {
                CMaterialCommonSet::ReleaseShared();
                return false;
            }
            const int index = list->AddEntry(name, materialID);
            // The entry itself, not the first of that name: two materials may share one.
            if (i < preselect.size() && preselect[i] == materialID) {
                list->SetCurSel(index);
            }
        }
        if (!materials->Guard([&] { materials->MoveNext(); })) {
            break;
        }
    }
    materials->CloseIfOpen();
    CMaterialCommonSet::ReleaseShared();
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
