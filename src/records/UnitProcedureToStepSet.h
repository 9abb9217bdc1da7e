#pragma once

#include "records/IntakeRecordset.h"

// [UnitProcedure-To-Step] of a step's own database: the unit procedures that belong to the step.
class CUnitProcedureToStepSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step.
    bool OpenSet(int32_t stepID);

    int32_t m_StepID = 0;
    int32_t m_UnitProcedureID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
