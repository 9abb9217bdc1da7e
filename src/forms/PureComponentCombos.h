#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <vector>

namespace intake::ui {
class CComboBox;
}

// Fills several lists with the pure components (materials of type 1) from one read of their
// identifiers and names: display text [MaterialName], item value [MaterialID]. preselect[i],
// when present, is the material to select in list i (its own entry); a shorter array leaves the
// later lists alone. Then tells the host that each list was filled (HostComboFilled). False
// when there is no list, when a list (or its window) is missing (the lists before it hold the
// first material, as a walk row by row would have left them), or, with "Can't open the Pure
// Component table in the database to initialize combo boxes!", when the materials cannot be
// read. The shared material-common record set is released before it returns.
bool FillPureComponentCombos(const intake::CIntakeContext& ctx,
                             const std::vector<intake::ui::CComboBox*>& lists,
                             const std::vector<int32_t>& preselect = {});

// The "..." beside a pure-component list: the host is asked to browse the materials
// (HostPickPureComponent with the selected material, -1 for none), then the list is filled
// again and the material chosen before is selected again (its own entry), if it is still
// listed. The busy cursor shows meanwhile. When the materials cannot be read for that last
// step: "Can't open the Pure Component table to selecte a material!". Nothing happens without a
// list.
void PickPureComponent(const intake::CIntakeContext& ctx, intake::ui::CComboBox* list);
