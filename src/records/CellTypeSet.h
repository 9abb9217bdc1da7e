#pragma once

#include "records/IntakeRecordset.h"

// [CellType] of a step's own database: the step's cells by row order, the first row cell 1, the
// second cell 2. CellID is a material of type "Cell", null when no cell is chosen.
class CCellTypeSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step.
    bool OpenSet(int32_t stepID);

    int32_t m_ID = 0;
    int32_t m_CellID = 0;
    std::wstring m_CellPhase;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
