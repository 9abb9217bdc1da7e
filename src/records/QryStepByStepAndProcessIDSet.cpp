#include "records/QryStepByStepAndProcessIDSet.h"

#include "intake/HostSession.h"

bool CQryStepByStepAndProcessIDSet::OpenSet(int32_t stepID, int32_t processID) {
    return OpenShared(SessionProjectDB(Context()), NotOpenText::Opend, [&] {
        m_pStepID = stepID;
        m_pProcessID = processID;
    });
}

std::wstring CQryStepByStepAndProcessIDSet::GetDefaultSQL() {
    return L"[QryStepByStepAndProcessID]";
}

void CQryStepByStepAndProcessIDSet::DoFieldExchange(intake::CFieldExchange& fx) {
    fx.Text(L"[ProcessName]", m_ProcessName);
    fx.Text(L"[ProcessVersionName]", m_ProcessVersionName);
    fx.Text(L"[StepName]", m_StepName);
    fx.Text(L"[StepVersionName]", m_StepVersionName);
    fx.Long(L"[ProcessID]", m_ProcessID);
    fx.Long(L"[StepID]", m_StepID);
    fx.Long(L"[StepOrder]", m_StepOrder);
    fx.Param(L"pStepID", m_pStepID);
    fx.Param(L"pProcessID", m_pProcessID);
}
