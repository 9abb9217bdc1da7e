#pragma once

#include "intake/DbError.h"
#include "intake/IntakeContext.h"
#include "records/IntakeRecordset.h"
#include "records/RecordsetFailure.h"

#include <functional>
#include <optional>

// The form layer shows what the record layer kept: each caller that gets false from a record
// set shows its failure right there, so the user reads the texts in the order they arose.

// Shows `failure` through the context's message handler when there is one.
void ShowFailure(const intake::CIntakeContext& ctx,
                 const std::optional<CRecordsetFailure>& failure);
void ShowFailure(const intake::CIntakeContext& ctx, const CIntakeRecordset& set);

void ShowNotOpen(const intake::CIntakeContext& ctx, NotOpenText variant);
void ShowDatabaseError(const intake::CIntakeContext& ctx, const intake::CDbError& error);

// Runs a write; a database error is shown with its text and gives false, as a record set's
// Guard followed by ShowFailure does.
bool ShowingErrors(const intake::CIntakeContext& ctx, const std::function<void()>& write);
