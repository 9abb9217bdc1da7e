/*
 * Stores the material identifier, then opens through the shared OpenOn.
 */
#include "records/TblFieldMaterial.h"

bool CTblFieldMaterial::OpenSet(intake::CDatabase* connection, int32_t materialID) {
    return OpenOn(connection, [&] { m_MatID = materialID; });
}
