/*
 * Looks a control up by id in template order; the first match wins, and the pointer returned is
 * good until the control list changes.
 */
#include "intake/ui/DialogTemplate.h"

namespace intake::ui {

const CControlTemplate* CDialogTemplate::Find(int32_t controlID) const {
    for (const CControlTemplate& control : controls) {
        if (control.id == controlID) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace intake::ui
