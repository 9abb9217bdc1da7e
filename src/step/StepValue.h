#pragma once

#include "comments/CommentWorkingCopy.h"
#include "step/StepSheetContract.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The columns of an existing step's [Step] row that the sheet loads and the save writes; kept
// as loaded so that the save can tell a change made meanwhile by someone else.
struct CStepRowImage {
    std::wstring Name;
    std::wstring Version;
    std::vector<int32_t> Ids; // plant, the six intermediates, both unit-of-measure sets
    int32_t CleaningFlag = 0;
    std::wstring BatchSizeBase;
    int32_t ExcludeGasPhase = 0;
    int32_t ExcludeGasPhaseFromKeyOutput = 0;
    int32_t ActivityCoefficientModel = -1;
    double StartDateTime = 0; // 0 for null

    bool operator==(const CStepRowImage&) const = default;
};

// What the user entered and chose on the step sheet, checked by its pages, with the place the
// sheet was opened for.
struct CStepValue {
    int32_t OutcomeCode = 0;   // the Required page's: entered (2), copied (3) or linked (4)
    int32_t EditedStepID = -1; // -1 for a new step
    int32_t NewStepID = -1;    // the copied or linked step
    std::wstring StepName;
    std::wstring StepVersionName;
    int32_t PlantID = -1;
    int32_t KeyInputIntermediateID = -1;
    int32_t KeyOutputIntermediateID = -1;
    int32_t InputUOMSetID = -1;
    int32_t OutputUOMSetID = -1;
    int32_t StartUnitProcedureID = -1; // -1: looked up in the step's file
    CStepOptionalValues Optional;
    bool OptionalShown = false;

    int32_t ProcessID = -1;
    std::wstring ProcessName;
    std::wstring ProcessVersionName;
    int32_t InsertPosition = 2; // 1 first, 2 last, 3 before, 4 after the reference step
    int32_t ReferenceStepID = -1;

    std::optional<CStepRowImage> Loaded; // edit mode

    CStepPagesData Pages;         // the Optional page's own rows
    CCommentWorkingCopy Comments; // the Comments page's; only touched entries are written
};
