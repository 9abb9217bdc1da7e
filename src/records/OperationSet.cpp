#include "records/OperationSet.h"

#include "intake/HostSession.h"

bool COperationSet::OpenSet(int32_t stepID, int32_t operationID) {
    return OpenShared(SessionStepDB(Context(), stepID), NotOpenText::Opend,
                      [&] { m_OPID = operationID; });
}

std::wstring COperationSet::GetDefaultSQL() {
    return L"[QryOperationForOperationID]";
}

void COperationSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[OperationID]", m_OperationID);
    fx.Long(L"[OperationTypeID]", m_OperationTypeID);
    fx.Long(L"[ModelTypeID]", m_ModelTypeID);
    fx.Text(L"[VantrelLabel]", m_VantrelLabel);
    fx.Text(L"[RecipeText]", m_RecipeText);
    fx.Text(L"[UserComments]", m_UserComments);
    fx.Text(L"[SafetyNote]", m_SafetyNote);
    fx.Long(L"[OperationSequenceNumber]", m_OperationSequenceNumber);
    fx.Long(L"[UnitProcedureSequenceNumber]", m_UnitProcedureSequenceNumber);
    fx.Param(L"OPID", m_OPID);
}
