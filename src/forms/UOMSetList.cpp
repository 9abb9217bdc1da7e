#include "forms/UOMSetList.h"

#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"
#include "units/UOMSet.h"

void FillUomSetList(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list,
                    int32_t selectedID) {
    if (list == nullptr) {
        return;
    }
    CUOMSet set(ctx);
    if (set.OpenSet()) {
        if (!set.Guard([&] {
                for (; !set.IsEOF(); set.MoveNext()) {
                    const int index = list->AddEntry(set.m_UOMSetName, set.m_UOMSetID);
                    if (set.m_UOMSetID == selectedID) {
                        list->SetCurSel(index);
                    }
                }
            })) {
            ShowFailure(ctx, set);
        }
        set.CloseSet();
    } else {
        ShowFailure(ctx, set);
    }
    if (list->IsWindow()) {
        SendHostMessage(ctx, HostComboFilled, reinterpret_cast<intptr_t>(list));
    }
}
