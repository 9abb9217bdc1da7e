#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

// Copies an existing step of the project into a process, as a new step with a database of its
// own that starts as a copy of the existing step's database.
class CCopyStepDialog {
public:
    CCopyStepDialog(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                    int32_t targetProcessID);

    // On success m_NewStepID holds the copy's identifier; the copy, named "<name> (copy)", is
    // linked to the target process without an order, and its database is open and registered
    // with the host. Every failure has shown its message (none when the copy library refused);
    // nothing of the copy is recorded then.
    bool CopyExistingStep();

    int32_t m_NewStepID = -1;
    int32_t m_SourceStepID;
    int32_t m_TargetProcessID;

private:
    const intake::CIntakeContext& m_ctx;
};
