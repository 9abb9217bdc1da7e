#include "records/ProcessToProjectSet.h"

#include "intake/HostSession.h"

bool CProcessToProjectSet::OpenSet() {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend);
}

std::wstring CProcessToProjectSet::GetDefaultSQL() {
    return L"[Process-To-Project]";
}

void CProcessToProjectSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ProjectID]", m_ProjectID);
    fx.Long(L"[ProcessID]", m_ProcessID);
    fx.Text(L"[ProcessName]", m_ProcessName);
    fx.Text(L"[ProcessVersionName]", m_ProcessVersionName);
}
