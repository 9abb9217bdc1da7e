#pragma once

#include "intake/Database.h"
#include "intake/IntakeContext.h"
#include "process/ProcessValue.h"
#include "records/SaveOutcome.h"

#include <cstdint>

class CProcessDialog;

// Writes a process in one transaction of the project database, begun with the write lock: its
// [Process] row, every one of its [Process-To-Project] rows, for a new process the link to the
// project's step "START" and the process counter, for an edited one the names in its step links,
// then its comments. Any failure shows its message and rolls everything back.
class CProcessSave {
public:
    explicit CProcessSave(const intake::CIntakeContext& ctx) : m_ctx(ctx) {}
    CSaveOutcome Save(const CProcessValue& value);

    int32_t SavedProcessID() const { return m_processID; }
    int32_t OutputUOMSetID() const { return m_outputUOMSetID; }
    const intake::COleDateTime& StartDateTime() const { return m_startDateTime; }

private:
    // One run of the save's unit of work; raises CDbError.
    CSaveOutcome SaveOnce(intake::CDatabase& db, const CProcessValue& value);

    int32_t m_processID = -1;
    int32_t m_outputUOMSetID = -1;
    intake::COleDateTime m_startDateTime;
    const intake::CIntakeContext& m_ctx;
};

// The sheet's entries as a value (after OK's checks), and the row it loaded.
CProcessValue ProcessValueOf(CProcessDialog& sheet);

// Saves a confirmed sheet with CProcessSave and gives the sheet the new identifier and any
// default taken.
CSaveOutcome SaveProcessOf(CProcessDialog& sheet);
// The same, true when saved.
bool SaveProcess(CProcessDialog& sheet);
