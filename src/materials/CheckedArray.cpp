#include "intake/CheckedArray.h"

#include "platform/ui/MessageBox.h"

void ShowOutOfBoundsMessage() {
    intake::ui::ShowMessage(L"Attempted to access array member out-of-bounds");
}
