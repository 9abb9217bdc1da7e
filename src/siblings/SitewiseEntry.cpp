#include "siblings/SitewiseEntry.h"

#include "intake/Database.h"
#include "intake/Statement.h"
#include "intake/Text.h"

namespace {

bool PlantExists(const std::wstring& equipmentDBPath, int32_t plantID) {
    intake::CDatabase equipment;
    equipment.OpenFile(equipmentDBPath, intake::DatabasePassword());
    intake::CStatement query(
        equipment.Handle(),
        "SELECT 1 FROM \"Plant-To-Project\" WHERE \"PlantID\" = :plant LIMIT 1");
    query.Bind(L"plant", int64_t{plantID});
    return query.Step();
}

} // namespace

int SitewiseEntry::moveStepToFacility(const std::wstring& equipmentDBPath,
                                      intake::CDatabase* stepDB, int32_t plantID) {
    if (equipmentDBPath.empty() || stepDB == nullptr || !stepDB->IsOpen()) {
        return 0;
    }
    try {
        if (!PlantExists(equipmentDBPath, plantID)) {
            return 0;
        }
        stepDB->Execute(L"UPDATE " + intake::FromUtf8(stepDB->SchemaPrefix()) +
                            L"\"Step\" SET \"PlantID\" = :plant",
                        {{L"plant", int64_t{plantID}}});
        return 1;
    } catch (const intake::CDbError&) {
        return 0;
    }
}
