#pragma once

#include <cstdint>
#include <string>

// The step-copy library of the host. It turns a copy of an existing step's database into the
// database of a new step of the project.
class ReplicorEntry {
public:
    // `stepCopyPath` is a copy of the existing step's database file. The new step gets its
    // [ProjectStep] row in the session's project database (same name as the original) and a link
    // to `targetProcessID` without an order; the copy's [Step] row, and its links of unit
    // procedures and operations, are rewritten to the new identifier. Answers that identifier,
    // or 0 when anything fails, in which case nothing has been recorded.
    int32_t copyStep(const std::wstring& stepCopyPath, int32_t targetProcessID);
};
