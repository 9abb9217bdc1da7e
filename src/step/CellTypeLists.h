#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <span>
#include <string>

namespace intake::ui {
class CComboBox;
}

// The cell lists of the cell types dialog, filled from the identifiers, names and types of the
// materials' common rows, read by one statement.

// Fills every list in one pass over the materials whose type equals `materialType` ignoring
// case (every material when it is empty): display text the name, item value the identifier.
// Element i of `preselect`, when there is one, selects that material in list i. A list that is
// missing or has no window stops the fill (what was added stays). Sends HostComboFilled for
// every list that is still there. Failures (the table cannot be read, or holds no material) are
// shown; false then.
bool FillMaterialCombos(const intake::CIntakeContext& ctx,
                        std::span<intake::ui::CComboBox* const> lists,
                        const std::wstring& materialType, std::span<const int32_t> preselect = {});

// The "..." beside a cell list: the host browses the cells (HostPickCellMaterial with the
// selected cell), the list is filled again with the cells and the cell chosen before is
// selected again when it still exists.
void PickCell(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list);
