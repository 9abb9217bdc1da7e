#pragma once

#include "records/IntakeRecordset.h"

// [ProjectStep] of the project database: the project's steps. StepID is assigned by the database
// when a row is added; it names the step's database file.
class CProjectStepSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's project database.
    bool OpenSet();

    int32_t m_StepID = 0;
    std::wstring m_StepName;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
