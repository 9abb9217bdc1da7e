#pragma once

#include "records/IntakeRecordset.h"

// [Project] of the project database. A project database holds one project: the editors use the
// first row, for its counters of default process and step names.
class CProjectSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_ProjectID = 0;
    std::wstring m_ProjectName;
    std::wstring m_Description;
    int32_t m_ProcessCounter = 0;
    int32_t m_StepCounter = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
