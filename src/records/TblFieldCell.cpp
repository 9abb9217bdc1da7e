/*
 * Stores the cell identifier, then opens through the shared OpenOn.
 */
#include "records/TblFieldCell.h"

bool CTblFieldCell::OpenSet(intake::CDatabase* connection, int32_t cellID) {
    return OpenOn(connection, [&] { m_CellID = cellID; });
}
