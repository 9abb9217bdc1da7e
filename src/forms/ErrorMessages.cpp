#include "forms/ErrorMessages.h"

#include "platform/ui/Edit.h"
#include "platform/ui/FormWindow.h"
#include "platform/ui/MessageBox.h"

using intake::ui::MessageStyle;
using intake::ui::ShowMessage;

void ShowFieldError(intake::ui::CEdit* field, const std::wstring& message) {
    ShowMessage(message, MessageStyle::Error);
    if (field != nullptr && field->IsWindow()) {
        field->SetFocus();
        field->SetSel(0, -1);
    }
}

void ShowControlError(intake::ui::CControl* control, const std::wstring& message) {
    ShowMessage(message, MessageStyle::Error);
    if (control != nullptr && control->IsWindow()) {
        control->SetFocus();
    }
}
