#include "records/ProjectSet.h"

#include "intake/HostSession.h"

bool CProjectSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend);
}

std::wstring CProjectSet::GetDefaultSQL() {
    return L"[Project]";
}

void CProjectSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ProjectID]", m_ProjectID);
    fx.Text(L"[ProjectName]", m_ProjectName);
    fx.Text(L"[Description]", m_Description);
    fx.Long(L"[ProcessCounter]", m_ProcessCounter);
    fx.Long(L"[StepCounter]", m_StepCounter);
}
