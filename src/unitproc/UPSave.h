#pragma once

#include "intake/Database.h"
#include "intake/IntakeContext.h"
#include "records/SaveOutcome.h"

#include <cstdint>
#include <optional>
#include <string>

// The columns of an existing unit procedure that the dialog loads and the save may write, as
// loaded, so that the save can tell a change made meanwhile by someone else.
struct CUPRow {
    std::wstring Name;
    int32_t PrimaryEquipmentID = -1;
};

// What the user entered on the unit procedure dialog, checked by it.
struct CUPValue {
    int32_t StepID = -1;
    int32_t UnitProcedureID = -1; // the one edited; -1 for a new one
    std::wstring Name;
    int32_t PrimaryEquipmentID = -1; // -1: none (the stored one stays)
    int32_t StartOperationID = -1;   // -1: looked up in the step's file
    std::optional<CUPRow> Loaded;    // edit mode

    bool IsNew() const { return UnitProcedureID == -1; }
};

// Writes a unit procedure in one transaction of its step's database, begun with the write lock
// (waiting for another host's save): its row and, for a new one, its links to the step and to
// the step's START operation. A failure shows its message and writes nothing; so does a unit
// procedure another host changed since the dialog loaded it (a conflict).
class CUPSave {
public:
    explicit CUPSave(const intake::CIntakeContext& ctx) : m_ctx(ctx) {}
    CSaveOutcome Save(const CUPValue& value);
    int32_t SavedUnitProcedureID() const { return m_savedID; }
    int32_t StartOperationID() const { return m_value.StartOperationID; }

private:
    // One run of the save's unit of work on the step's connection; raises CDbError.
    CSaveOutcome SaveOnce(intake::CDatabase& step, const CUPValue& value);
    bool WriteRows();
    // Empty while the stored row is as loaded; else the message naming what changed.
    std::wstring ConflictWithStored(intake::CDatabase& step);
    bool FindStartOperation();

    CUPValue m_value;
    int32_t m_savedID = -1;
    const intake::CIntakeContext& m_ctx;
};
