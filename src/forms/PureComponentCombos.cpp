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

bool FillPureComponentCombos(const intake::CIntakeContext& ctx,
                             const std::vector<CComboBox*>& lists,
                             const std::vector<int32_t>& preselect) {
    if (lists.empty()) {
        return false;
    }
    // The names and identifiers of the pure components, by one statement; the lists are then
    // filled at once, each sorting once.
    std::vector<CComboBox::Entry> entries;
    if (!ReadPureComponents(ctx, entries)) {
        return false;
    }
    std::optional<CComboBox::Entry> first;
    if (!entries.empty()) {
        first = entries.front();
    }
    return FillListsAtOnce(ctx, lists, std::move(entries), first, preselect);
}

void PickPureComponent(const intake::CIntakeContext& ctx, CComboBox* list) {
    if (list == nullptr) {
        return;
    }
    CHostWaitCursor busy(ctx);
    const int32_t chosen = list->GetSelectedValue();
    SendHostMessage(ctx, HostPickPureComponent, chosen);
    list->ResetContent();
    FillPureComponentCombos(ctx, {list});

    std::optional<std::wstring> found;
    if (!FindListedMaterial(ctx, chosen, found)) {
        ShowMessage(ctx, L"Can't open the Pure Component table to selecte a material!");
        return;
    }
    if (found) {
        list->SelectValue(chosen);
    }
}
