#pragma once

#include "records/IntakeRecordset.h"

// [UnitProcedure] of a step's own database. UnitProcedureID is assigned by the database when a
// row is added; the step's sentinel unit procedure is named "START".
class CUnitProcedureSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // On the session's database of the step.
    bool OpenSet(int32_t stepID);

    int32_t m_UnitProcedureID = 0;
    std::wstring m_UnitProcedureName;
    int32_t m_PrimaryEquipmentID = 0; // [ActualEquipID] of the equipment database

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
