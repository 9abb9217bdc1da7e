#pragma once

#include "intake/IntakeContext.h"

namespace intake::ui {
class CComboBox;
}

// Adds the plants of [Plant-To-Project] to `list`: display text [PlantName], item value
// [PlantID]. No host message. False when the list is missing, or with "Can't open the
// Plant-To-Project table in the database to initialize combo boxes!" when the table cannot be
// opened.
bool FillPlantCombo(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list);
