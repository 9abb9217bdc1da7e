#pragma once

#include "intake/IntakeContext.h"
#include "records/RecordsetFailure.h"

#include <cstdint>
#include <optional>

// The project's preferred unit-of-measure sets, from the first row of CDefaultUOMSet. An
// identifier is -1 when the set cannot be opened (why is kept in `failure`, for the caller to
// show), has no row, or holds null there.
struct CDefaultUOMSetIDs {
    int32_t inputID = -1;
    int32_t outputID = -1;
    std::optional<CRecordsetFailure> failure;
};

CDefaultUOMSetIDs ReadDefaultUOMSetIDs(const intake::CIntakeContext& ctx);

// A process's set: `setID` itself unless it is -1, else the preferred output set.
// `failure` keeps why the preferred set could not be read, for the caller to show.
int32_t DefaultProcessUOMSetID(const intake::CIntakeContext& ctx, int32_t setID,
                               std::optional<CRecordsetFailure>& failure);

// A new step's sets: each one that is -1 takes the preferred input, resp. output set.
void TakeDefaultStepUOMSetIDs(const intake::CIntakeContext& ctx, int32_t& inputID,
                              int32_t& outputID, std::optional<CRecordsetFailure>& failure);
