#pragma once

#include "intake/IntakeContext.h"

#include <array>
#include <cstdint>

// The step's two cells as the cell types dialog leaves them: cell 1 and cell 2, -1 for none.
using CStepCells = std::array<int32_t, 2>;

// Writes the cells into the first two [CellType] rows of the step (null for -1). False when
// they could not be written (the failure shown), so that the save it is part of writes nothing.
bool WriteCellTypes(const intake::CIntakeContext& ctx, int32_t stepID, const CStepCells& cells);
