#pragma once

#include <string>

namespace intake::ui {
class CControl;
class CEdit;
} // namespace intake::ui

// A field check that failed: an error box (stop icon), then the focus on the edit field with
// its whole text selected.
void ShowFieldError(intake::ui::CEdit* field, const std::wstring& message);

// The same box, then the focus on the control.
void ShowControlError(intake::ui::CControl* control, const std::wstring& message);
