#pragma once

#include "siblings/ActiformCoefficients.h"

#include <cstdint>

namespace intake {
class CDatabase;
}

// Where the library records a step's model and coefficients: two tables of the step's database,
// made on first use (the blank step template does not have them).
//
//     TblActivityModel       (StepID PRIMARY KEY, UseModel, ModelID)
//     TblActivityCoefficient (StepID, Position, CoefficientID, CoefficientValue)
//
// Both raise intake::CDbError on a database failure.

// Reads what is recorded for the step into `into`; false (and `into` unchanged) when nothing is.
bool ReadActiformTable(intake::CDatabase& database, int32_t stepID, CActiformCoefficients& into);

// Replaces what is recorded for the step, in one transaction.
void WriteActiformTable(intake::CDatabase& database, int32_t stepID,
                        const CActiformCoefficients& coefficients);
