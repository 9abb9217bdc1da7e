#include "step/CellTypeWrite.h"

#include "records/CellTypeSet.h"

bool WriteCellTypes(const intake::CIntakeContext& ctx, int32_t stepID, const CStepCells& cells) {
    CCellTypeSet rows(ctx);
    if (!rows.OpenSet(stepID)) {
        return false;
    }
    const bool written = rows.Guard([&] {
        for (const int32_t cell : cells) {
            if (rows.IsEOF()) {
                break;
            }
            rows.Edit();
            if (cell == -1) {
                rows.SetFieldNull(&rows.m_CellID);
            } else {
                rows.m_CellID = cell;
            }
            rows.Update();
            rows.MoveNext();
        }
    });
    rows.CloseSet();
    return written;
}
