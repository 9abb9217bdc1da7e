#pragma once

#include "intake/IntakeExport.h"

#include <cstdint>
#include <string>

// The host's calls of the component's editors. Each runs the exported method on the entry object
// the host keeps for its session (so the component's connections and statements outlive one
// call) and says what it answered; the caller refreshes what it shows afterwards.

namespace intake::host {

// Where a new step goes in its process's order: the component's insert positions, scoped for
// the host's menus.
enum class StepPosition : int32_t {
    First = InsertFirst,
    Last = InsertLast,
    Before = InsertBeforeReference,
    After = InsertAfterReference,
};

struct CProcessRef {
    int32_t ProcessID = -1;
    std::wstring Name;
    std::wstring Version;
};

struct CCallOutcome {
    std::wstring Command; // what the user asked for, "New Step"
    std::wstring Method;  // the exported method called
    int32_t Result = 0;   // what it returned
    int32_t ID = -1;      // the item saved (new or edited); -1 when none
    std::wstring Name;
    std::wstring Version;
    int64_t Position = -1; // a step's place in its process after the call; -1 when not known

    bool Saved() const { return Result != 0; }
    // One line for the log and the tour: the method, its answer and what was saved.
    std::wstring Describe() const;
    // What happened in the user's words, for the status bar: "Saved step "Reactor" (1.0) at
    // position 2."
    std::wstring Summary() const;
};

// Folder arguments end with a slash: the component appends file names to them.
CCallOutcome NewProcess(CIntakeExport& entry, const std::wstring& commentFolder);
CCallOutcome EditProcess(CIntakeExport& entry, int32_t processID,
                         const std::wstring& commentFolder);
CCallOutcome NewStep(CIntakeExport& entry, const CProcessRef& process, StepPosition position,
                     int32_t referenceStepID, const std::wstring& commentFolder);
CCallOutcome EditStep(CIntakeExport& entry, const CProcessRef& process, int32_t stepID,
                      const std::wstring& commentFolder);
CCallOutcome NewUnitProcedure(CIntakeExport& entry, int32_t stepID);
CCallOutcome EditUnitProcedure(CIntakeExport& entry, int32_t stepID, int32_t unitProcedureID);

} // namespace intake::host
