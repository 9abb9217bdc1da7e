#pragma once

#include "records/IntakeRecordset.h"

// Every process link of one step (of the whole project with step -1), through the stored query
// [QryStepToProcessForStepID] of the project database. The names of a link are edited through
// it, and a new link is made by adding a row.
class CStepToProcessSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database; the step identifier becomes lStepID.
    bool OpenSet(int32_t stepID);

    int32_t m_ProcessID = 0;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;
    int32_t m_StepID = 0;
    std::wstring m_StepName;
    std::wstring m_StepVersionName;
    int32_t m_StepOrder = 0;

    int32_t m_lStepID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
