#pragma once

#include "intake/IntakeContext.h"
#include "step/StepSheetContract.h"

#include <cstdint>
#include <string>

// The checks of a step's entered values on the Required pages, in the order the pages run them,
// as plain functions over the values.

struct CStepEntries {
    std::wstring name;
    std::wstring version;
    int32_t plant = -1;
    int32_t keyInput = -1;
    int32_t keyOutput = -1;
    int32_t inputSet = -1;
    int32_t outputSet = -1;
};

enum class StepEntryField { None, Name, Version, Plant, KeyInput, KeyOutput, InputSet, OutputSet };

struct CStepEntryFailure {
    enum Kind {
        None,        // every check passed
        FieldError,  // error box with `message`, focus to `field`
        CleanedText, // forbidden characters were removed (the name check showed its message);
                     // the cleaned text goes back into `field`, which gets the focus
        Plain,       // plain box with `message`; page and focus stay
    };
    Kind kind = None;
    StepEntryField field = StepEntryField::None;
    std::wstring message;

    explicit operator bool() const { return kind != None; }
};

// Runs the checks up to the first failure: name, forbidden characters in the name, version,
// forbidden characters in the version, plant, then (not for a cleaning step) the key
// intermediates and their comparisons with the optional intermediates, then the two
// unit-of-measure sets. Forbidden characters are removed from `entries` in place.
CStepEntryFailure CheckStepEntries(const intake::CIntakeContext& ctx, CStepEntries& entries,
                                   const CStepOptionalValues& optional, bool cleaningStep);

// True when no step of the project other than `editedStepID` (-1: none) has the name and the
// version, both compared ignoring case. Shows its own message when it answers false.
bool CheckUniqueStepName(const intake::CIntakeContext& ctx, const std::wstring& name,
                         const std::wstring& version, int32_t editedStepID);
