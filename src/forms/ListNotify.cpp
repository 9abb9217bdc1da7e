#include "forms/ListNotify.h"

#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"

bool ListIsAlive(const intake::ui::CComboBox* list) {
    return list != nullptr && list->IsWindow();
}

void NotifyListFilled(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list) {
    if (!ListIsAlive(list)) {
        return;
    }
    SendHostMessage(ctx, HostComboFilled, reinterpret_cast<intptr_t>(list));
}
