/*
 * Passes the list's address to the host as an integer argument, once the list and its window are
 * known to exist.
 */
#include "forms/ListNotify.h"

#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"

bool ListIsAlive(const intake::ui::CComboBox* list) {
    return list != nullptr && list->IsWindow();
}

void NotifyListFilled(intake::ui::CComboBox* list) {
    if (!ListIsAlive(list)) {
        return;
    }
    SendHostMessage(HostComboFilled, reinterpret_cast<intptr_t>(list));
}
