#include "records/QueryStepInProjectSet.h"

#include "intake/HostSession.h"

bool CQueryStepInProjectSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opened);
}

std::wstring CQueryStepInProjectSet::GetDefaultSQL() {
    return L"[QryStepInProject]";
}

void CQueryStepInProjectSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[StepID]", m_StepID);
    fx.Text(L"[StepName]", m_StepName);
    fx.Long(L"[ProcessID]", m_ProcessID);
    fx.Text(L"[ProcessName]", m_ProcessName);
    fx.Text(L"[ProcessVersionName]", m_ProcessVersionName);
    fx.Long(L"[ProjectID]", m_ProjectID);
}
