#include "records/UnitProcedureSet.h"

#include "intake/HostSession.h"

bool CUnitProcedureSet::OpenSet(int32_t stepID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opened);
}

std::wstring CUnitProcedureSet::GetDefaultSQL() {
    return L"[UnitProcedure]";
}

void CUnitProcedureSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[UnitProcedureID]", m_UnitProcedureID);
    fx.Text(L"[UnitProcedureName]", m_UnitProcedureName);
    fx.Long(L"[PrimaryEquipmentID]", m_PrimaryEquipmentID);
}
