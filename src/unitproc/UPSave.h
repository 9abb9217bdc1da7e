#pragma once

#include "records/SaveOutcome.h"

#include <cstdint>
#include <string>

// What the user entered on the unit procedure dialog, checked by it.
struct CUPValue {
    int32_t StepID = -1;
    int32_t UnitProcedureID = -1; // the one edited; -1 for a new one
    std::wstring Name;
    int32_t PrimaryEquipmentID = -1; // -1: none (the stored one stays)
    int32_t StartOperationID = -1;   // -1: looked up in the step's file

    bool IsNew() const { return UnitProcedureID == -1; }
};

// Writes a unit procedure in one transaction of its step's database: its row and, for a new
// one, its links to the step and to the step's START operation. A failure shows its message
// and writes nothing.
class CUPSave {
public:
    CSaveOutcome Save(const CUPValue& value);
    int32_t SavedUnitProcedureID() const { return m_savedID; }
    int32_t StartOperationID() const { return m_value.StartOperationID; }

private:
    bool WriteRows();
    bool FindStartOperation();

    CUPValue m_value;
    int32_t m_savedID = -1;
};
