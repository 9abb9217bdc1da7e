#pragma once

#include "records/IntakeRecordset.h"

// The steps of one process in ascending StepOrder, a link whose order is not set yet after all
// others, through the stored query [QryStepInProcessVersion] of the project database; StepOrder
// is edited through it.
class CStepInProcessSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database; the process identifier becomes pProcessID.
    bool OpenSet(int32_t processID);

    int32_t m_StepOrder = 0;
    int32_t m_StepID = 0;
    std::wstring m_StepName;
    std::wstring m_StepVersionName;

    int32_t m_pProcessID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
