#pragma once

#include "intake/IntakeContext.h"

namespace intake::ui {
class CComboBox;
}

// Tells the host's main window that the list has just been filled (HostComboFilled with the
// list), when the list has a window and there is a main window.
void NotifyListFilled(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list);

// Whether a list can still be filled: it exists and its window does.
bool ListIsAlive(const intake::ui::CComboBox* list);
