/*
 * Shows a fixed message and returns, so the caller carries on.
 */
#include "intake/CheckedArray.h"

#include "intake/ui/MessageBox.h"

void ShowOutOfBoundsMessage() {
    intake::ui::ShowMessage(L"Attempted to access array member out-of-bounds");
}
