#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

namespace intake {
class CDatabase;
}

// The step-copy library of the host. It turns a copy of an existing step's database into the
// database of a new step of the project.
class ReplicorEntry {
public:
    explicit ReplicorEntry(const intake::CIntakeContext& ctx) : m_ctx(ctx) {}
    // `copy` is the new step's database, a copy of an existing step's, inside the transaction of
    // the session's project connection that it is a schema of. The new step gets its
    // [ProjectStep] row under `newStepID` and a link to `targetProcessID` without an order, under
    // a name of its own ("<name> (copy)", numbered when taken) and the original's version; the
    // copy's [Step] row, its links of unit procedures and operations and its activity-coefficient
    // model are rewritten to the new identifier. Answers the identifier, or 0 when anything
    // failed; the caller's transaction then holds what was written so far, to roll back.
    int32_t copyStep(intake::CDatabase& copy, int32_t newStepID, int32_t targetProcessID);

private:
    const intake::CIntakeContext& m_ctx;
};
