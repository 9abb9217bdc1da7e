/*
 * Converts between the Optional page's values and the columns of a step's row. Loading turns null
 * columns into defaults, and storing turns -1 back into null. The small helpers take columns by
 * reference because the row identifies a field by its member's address. The start time and the
 * basis text have functions of their own, which work on plain values without a row.
 */
#include "step/StepOptionalRow.h"

#include "platform/ui/TextCompare.h"
#include "records/StepSet.h"

#include <cmath>

namespace {

// A null column leaves `value` untouched, so whatever the caller had there survives.
void LoadID(const CStepSet& row, const int32_t& column, int32_t& value) {
    if (!row.IsFieldNull(&column)) {
        value = column;
    }
}

bool LoadFlag(const CStepSet& row, const int32_t& column) {
    return !row.IsFieldNull(&column) && column != 0;
}

// Clears the null mark explicitly before assigning, as the column may have been null until now.
void StoreID(CStepSet& row, int32_t& column, int32_t value) {
    if (value == -1) {
        row.SetFieldNull(&column);
    } else {
        row.SetFieldNull(&column, false);
        column = value;
    }
}

} // namespace

void LoadStepOptionalValues(const CStepSet& row, CStepOptionalValues& values) {
    values.CleaningStep = LoadFlag(row, row.m_CleaningFlag);
    LoadID(row, row.m_InputIntermediate2ID, values.InputIntermediate2ID);
    LoadID(row, row.m_InputIntermediate3ID, values.InputIntermediate3ID);
    LoadID(row, row.m_OutputIntermediate2ID, values.OutputIntermediate2ID);
    LoadID(row, row.m_OutputIntermediate3ID, values.OutputIntermediate3ID);
    // Exactly one basis is set after loading: an empty or unknown text counts as pure components.
    const bool totalStream = intake::ui::EqualsNoCase(row.m_BatchSizeBase, L"TotalStream");
    values.TotalStreamBasis = totalStream;
    values.PureComponentsBasis = !totalStream;
    values.ExcludeGasPhase = LoadFlag(row, row.m_ExcludeGasPhase);
    values.ExcludeGasPhaseFromKeyOutput = LoadFlag(row, row.m_ExcludeGasPhaseFromKeyOutput);
    if (!row.IsFieldNull(&row.m_StartDateTime)) {
        values.StartTime = row.m_StartDateTime;
    }
    LoadID(row, row.m_ActivityCoefficientModel, values.ActivityCoefficientModel);
}

intake::COleDateTime StartTimeToStore(const intake::COleDateTime& startTime, bool pageShown,
                                      const intake::COleDateTime& now) {
    intake::COleDateTime stored = startTime;
    // The whole part of m_dt counts days and the fraction is the time of day. With 0.375 (09:00)
    // entered and `now` at 45000.6, floor gives 45000 and the result is 45000.375.
    if (pageShown && startTime.m_dt < 1.0) {
        stored.m_dt += std::floor(now.m_dt);
    }
    return stored;
}

std::wstring BatchSizeBaseToStore(const CStepOptionalValues& values, const std::wstring& current) {
    if (values.PureComponentsBasis) {
        return L"PureComp";
    }
    if (values.TotalStreamBasis) {
        return L"TotalStream";
    }
    return current;
}

void WriteStepOptionalColumns(const CStepOptionalValues& values, bool pageShown,
                              const intake::COleDateTime& now, CStepSet& row) {
    row.m_StartDateTime = StartTimeToStore(values.StartTime, pageShown, now);
    StoreID(row, row.m_ActivityCoefficientModel, values.ActivityCoefficientModel);
    StoreID(row, row.m_InputIntermediate2ID, values.InputIntermediate2ID);
    StoreID(row, row.m_InputIntermediate3ID, values.InputIntermediate3ID);
    // The column's present text is passed in, so it is written back unchanged when no basis is
    // set.
    row.m_BatchSizeBase = BatchSizeBaseToStore(values, row.m_BatchSizeBase);
    row.m_ExcludeGasPhase = values.ExcludeGasPhase ? 1 : 0;
    row.m_ExcludeGasPhaseFromKeyOutput = values.ExcludeGasPhaseFromKeyOutput ? 1 : 0;
}
