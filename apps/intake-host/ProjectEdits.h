#pragma once

#include "ProjectChange.h"
#include "ProjectSession.h"

#include <cstdint>
#include <string>

// The host's own changes to the project: deleting a process, a step's link to a process or a
// unit procedure, and moving a step within its process. Each runs in one transaction per
// database and answers what it takes to undo it; a failure raises CDbError and changes nothing.
// START, the first step of every process, and the unit procedure START of every step stay.

namespace intake::host {

// What a delete would remove, in the user's words, or why it cannot be done.
struct CDeletePlan {
    bool Allowed = false;
    std::wstring Question; // asked before the delete
    std::wstring Refusal;  // when not allowed
};

CDeletePlan PlanDeleteProcess(CProjectSession& session, int32_t processID);
CDeletePlan PlanDeleteStepLink(CProjectSession& session, int32_t processID, int32_t stepID);
CDeletePlan PlanDeleteUnitProcedure(CProjectSession& session, int32_t stepID,
                                    int32_t unitProcedureID);

// The process with its links, its comments, and the steps no other process links, with their
// files.
CProjectChange DeleteProcess(CProjectSession& session, int32_t processID);
// The step's link to the process, the orders behind it closed up; the step itself and its file
// too when no other process links it.
CProjectChange DeleteStepLink(CProjectSession& session, int32_t processID, int32_t stepID);
// The unit procedure, its links and the operations no other unit procedure uses.
CProjectChange DeleteUnitProcedure(CProjectSession& session, int32_t stepID,
                                   int32_t unitProcedureID);
// Moves the step to `order` in its process (1 is the first place after START, clamped to the
// process's last place), the orders of the others rewritten densely.
CProjectChange MoveStep(CProjectSession& session, int32_t processID, int32_t stepID, int64_t order);

// Puts back what the change removed or rewrote: first the files, then the rows in one
// transaction per database (a file is there before any row points at it again).
void UndoChange(CProjectSession& session, const CProjectChange& change);

} // namespace intake::host
