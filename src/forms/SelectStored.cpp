/*
 * Tries the stored value before the name, because several entries may begin with the same text.
 */
#include "forms/SelectStored.h"

#include "intake/ui/ComboBox.h"

bool SelectStored(intake::ui::CComboBox& list, int32_t stored, const std::wstring& name) {
    using intake::ui::CB_ERR;
    if (stored != -1 && list.SelectValue(stored) != CB_ERR) {
        return true;
    }
    return list.SelectString(-1, name) != CB_ERR;
}
