#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

// The project's preferred unit-of-measure sets, from the first row of CDefaultUOMSet. An
// identifier is -1 when the set cannot be opened (its open has shown why), has no row, or holds
// null there.
struct CDefaultUOMSetIDs {
    int32_t inputID = -1;
    int32_t outputID = -1;
};

CDefaultUOMSetIDs ReadDefaultUOMSetIDs(const intake::CIntakeContext& ctx);

// A process's set: `setID` itself unless it is -1, else the preferred output set.
int32_t DefaultProcessUOMSetID(const intake::CIntakeContext& ctx, int32_t setID);

// A new step's sets: each one that is -1 takes the preferred input, resp. output set.
void TakeDefaultStepUOMSetIDs(const intake::CIntakeContext& ctx, int32_t& inputID,
                              int32_t& outputID);
