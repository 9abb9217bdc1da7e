#include "forms/ErrorMessages.h"

#include "intake/ui/Edit.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/MessageBox.h"

using intake::ui::MessageStyle;
using intake::ui::ShowMessage;

void ShowFormMessage(const intake::ui::CControl* control, const std::wstring& message,
                     MessageStyle style) {
    const intake::ui::CFormWindow* form = control != nullptr ? control->GetParent() : nullptr;
    if (form != nullptr) {
        ShowMessage(form->FormMessageHandler(), form->FormBackend(), message, style);
    } else {
        ShowMessage(message, style);
    }
}

void ShowFieldError(intake::ui::CEdit* field, const std::wstring& message) {
    ShowFormMessage(field, message, MessageStyle::Error);
    if (field != nullptr && field->IsWindow()) {
        field->SetFocus();
        field->SetSel(0, -1);
    }
}

void ShowControlError(intake::ui::CControl* control, const std::wstring& message) {
    ShowFormMessage(control, message, MessageStyle::Error);
    if (control != nullptr && control->IsWindow()) {
        control->SetFocus();
    }
}
