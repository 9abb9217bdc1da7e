#pragma once

#include "step/StepSheetContract.h"

#include <string>

class CStepSet;

// How the Optional page's values meet the step's [Step] row. The sheet reads and writes the
// row; these are the page's part of it.

// Takes the page's values from the current row: [CleaningFlag], the second and third inputs and
// outputs (each only when not null), [BatchSizeBase] ("TotalStream" ignoring case selects the
// total stream, anything else pure components), both exclude flags, and [StartDateTime] and
// [ActivityCoefficientModel] when not null. Names are not touched.
void LoadStepOptionalValues(const CStepSet& row, CStepOptionalValues& values);

// The start time to store: once the page has been shown, a bare time of day (below 1.0) gets
// the date of `now` added; otherwise the value as it is, with its validity.
intake::COleDateTime StartTimeToStore(const intake::COleDateTime& startTime, bool pageShown,
                                      const intake::COleDateTime& now);

// "PureComp" or "TotalStream" by the basis set; `current` when neither is.
std::wstring BatchSizeBaseToStore(const CStepOptionalValues& values, const std::wstring& current);

// Writes the page's own columns into the row being edited or added: [StartDateTime],
// [ActivityCoefficientModel] (null for -1), [InputIntermediate2ID] and [InputIntermediate3ID]
// (null for -1), [BatchSizeBase] and both exclude flags. The outputs (with their mixtures), the
// key intermediates and what a cleaning step stores instead are the sheet's.
void WriteStepOptionalColumns(const CStepOptionalValues& values, bool pageShown,
                              const intake::COleDateTime& now, CStepSet& row);
