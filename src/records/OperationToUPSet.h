#pragma once

#include "records/IntakeRecordset.h"

// [Operation-To-UnitProcedure] of a step's own database: the operations of each unit procedure.
class COperationToUPSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step.
    bool OpenSet(int32_t stepID);

    int32_t m_StepID = 0;
    int32_t m_UnitProcedureID = 0;
    int32_t m_OperationID = 0;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
