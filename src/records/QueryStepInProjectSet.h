#pragma once

#include "records/IntakeRecordset.h"

// Every step-process link of the project, through the stored query [QryStepInProject] of the
// project database; the links of one step come next to each other. Read only.
class CQueryStepInProjectSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_StepID = 0;
    std::wstring m_StepName;
    int32_t m_ProcessID = 0;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;
    int32_t m_ProjectID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
