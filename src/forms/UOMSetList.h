#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

namespace intake::ui {
class CComboBox;
}

// Adds every unit-of-measure set of the project to `list` (text: its name, item value: its
// identifier) and selects the one whose identifier is `selectedID` (-1: none). The list is not
// emptied first, and stays as it was when the sets cannot be opened. Then the host's main
// window is told with HostComboFilled that the list was filled, when the list has a window.
// Without a list, nothing happens.
void FillUomSetList(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list,
                    int32_t selectedID);
