#include "records/UnitProcedureToStepSet.h"

#include "intake/HostSession.h"

bool CUnitProcedureToStepSet::OpenSet(int32_t stepID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opened);
}

std::wstring CUnitProcedureToStepSet::GetDefaultSQL() {
    return L"[UnitProcedure-To-Step]";
}

void CUnitProcedureToStepSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[StepID]", m_StepID);
    fx.Long(L"[UnitProcedureID]", m_UnitProcedureID);
}
