#include "records/OperationToUPSet.h"

#include "intake/HostSession.h"

bool COperationToUPSet::OpenSet(int32_t stepID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opened);
}

std::wstring COperationToUPSet::GetDefaultSQL() {
    return L"[Operation-To-UnitProcedure]";
}

void COperationToUPSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[StepID]", m_StepID);
    fx.Long(L"[UnitProcedureID]", m_UnitProcedureID);
    fx.Long(L"[OperationID]", m_OperationID);
}
