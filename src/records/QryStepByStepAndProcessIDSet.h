#pragma once

#include "records/IntakeRecordset.h"

// The link of one step in one process, through the stored query [QryStepByStepAndProcessID] of
// the project database; its StepOrder is edited through it.
class CQryStepByStepAndProcessIDSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database; the identifiers become pStepID and pProcessID.
    bool OpenSet(int32_t stepID, int32_t processID);

    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;
    std::wstring m_StepName;
    std::wstring m_StepVersionName;
    int32_t m_ProcessID = 0;
    int32_t m_StepID = 0;
    int32_t m_StepOrder = 0;

    int32_t m_pStepID = 0;
    int32_t m_pProcessID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
