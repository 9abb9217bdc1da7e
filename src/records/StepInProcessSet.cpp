#include "records/StepInProcessSet.h"

#include "intake/HostSession.h"

bool CStepInProcessSet::OpenSet(int32_t processID) {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend,
                      [&] { m_pProcessID = processID; });
}

std::wstring CStepInProcessSet::GetDefaultSQL() {
    return L"[QryStepInProcessVersion]";
}

void CStepInProcessSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[StepOrder]", m_StepOrder);
    fx.Long(L"[StepID]", m_StepID);
    fx.Text(L"[StepName]", m_StepName);
    fx.Text(L"[StepVersionName]", m_StepVersionName);
    fx.Param(L"pProcessID", m_pProcessID);
}
