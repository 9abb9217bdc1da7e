#include "step/CellTypeWrite.h"

#include "forms/ShowFailure.h"
#include "records/CellTypeSet.h"

bool WriteCellTypes(const intake::CIntakeContext& ctx, int32_t stepID, const CStepCells& cells) {
    CCellTypeSet rows(ctx);
    if (!rows.OpenSet(stepID)) {
        ShowFailure(ctx, rows);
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
    if (!written) {
        ShowFailure(ctx, rows);
    }
    rows.CloseSet();
    return written;
}
