#include "records/ProjectStepSet.h"

#include "intake/HostSession.h"

bool CProjectStepSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opened);
}

std::wstring CProjectStepSet::GetDefaultSQL() {
    return L"[ProjectStep]";
}

void CProjectStepSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[StepID]", m_StepID);
    fx.Text(L"[StepName]", m_StepName);
}
