#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <functional>
#include <string>

// The step-copy library of the host. It turns a copy of an existing step's database into the
// database of a new step of the project.
class ReplicorEntry {
public:
    explicit ReplicorEntry(const intake::CIntakeContext& ctx) : m_ctx(ctx) {}
    // `stepCopyPath` is a copy of the existing step's database file. The new step gets its
    // [ProjectStep] row in the session's project database and a link to `targetProcessID`
    // without an order, under a name of its own ("<name> (copy)", numbered when taken) and the
    // original's version; the copy's [Step] row, its links of unit procedures and operations
    // and its activity-coefficient model are rewritten to the new identifier. `place`, when
    // given, puts the rewritten copy where the new step's file goes before the project's rows
    // are committed. Answers the identifier, or 0 when anything fails (`place` included), in
    // which case nothing has been recorded.
    int32_t copyStep(const std::wstring& stepCopyPath, int32_t targetProcessID,
                     const std::function<bool(int32_t newStepID)>& place = {});

private:
    const intake::CIntakeContext& m_ctx;
};
