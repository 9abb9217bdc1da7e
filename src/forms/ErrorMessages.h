#pragma once

#include <string>

namespace intake::ui {
class CControl;
class CEdit;
enum class MessageStyle;
} // namespace intake::ui

// A message about the control, through the handler of its form (the one its sheet or dialog
// runs on); the process-wide handler for a control without a form.
void ShowFormMessage(const intake::ui::CControl* control, const std::wstring& message,
                     intake::ui::MessageStyle style);

// A field check that failed: an error box (stop icon), then the focus on the edit field with
// its whole text selected.
void ShowFieldError(intake::ui::CEdit* field, const std::wstring& message);

// The same box, then the focus on the control.
void ShowControlError(intake::ui::CControl* control, const std::wstring& message);
