#include "forms/PureComponentCombos.h"

#include "forms/MaterialLists.h"
#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"

#include <optional>
#include <vector>

using intake::ui::CComboBox;
using intake::ui::ShowMessage;

bool FillPureComponentCombos(const std::vector<CComboBox*>& lists,
                             const std::vector<int32_t>& preselect) {
    if (lists.empty()) {
        return false;
    }
    // The names and identifiers of the pure components, by one statement; the lists are then
    // filled at once, each sorting once.
    std::vector<CComboBox::Entry> entries;
    if (!ReadPureComponents(entries)) {
        return false;
    }
    std::optional<CComboBox::Entry> first;
    if (!entries.empty()) {
        first = entries.front();
    }
    return FillListsAtOnce(lists, std::move(entries), first, preselect);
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

    std::optional<std::wstring> found;
    if (!FindListedMaterial(chosen, found)) {
        ShowMessage(L"Can't open the Pure Component table to selecte a material!");
        return;
    }
    if (found) {
        list->SelectValue(chosen);
    }
}
