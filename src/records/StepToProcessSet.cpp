#include "records/StepToProcessSet.h"

#include "intake/HostSession.h"

bool CStepToProcessSet::OpenSet(int32_t stepID) {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opened,
                      [&] { m_lStepID = stepID; });
}

std::wstring CStepToProcessSet::GetDefaultSQL() {
    return L"[QryStepToProcessForStepID]";
}

void CStepToProcessSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Long(L"[ProcessID]", m_ProcessID);
    fx.Text(L"[ProcessName]", m_ProcessName);
    fx.Text(L"[ProcessVersionName]", m_ProcessVersionName);
    fx.Long(L"[StepID]", m_StepID);
    fx.Text(L"[StepName]", m_StepName);
    fx.Text(L"[StepVersionName]", m_StepVersionName);
    fx.Long(L"[StepOrder]", m_StepOrder);
    fx.Param(L"lStepID", m_lStepID);
}
