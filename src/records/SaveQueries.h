#pragma once

#include "intake/Database.h"
#include "intake/IntakeContext.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Plain reads for the saves: one statement each, parameters bound by name (":name"), so a save
// reads exactly the rows it needs instead of walking a whole table. Failures raise CDbError.

using CQueryParams = std::map<std::wstring, intake::CDbValue>;
using CQueryRow = std::vector<intake::CDbValue>;

std::vector<CQueryRow> QueryRows(intake::CDatabase& db, const std::wstring& sql,
                                 const CQueryParams& params = {});
std::optional<CQueryRow> QueryRow(intake::CDatabase& db, const std::wstring& sql,
                                  const CQueryParams& params = {});

// An identifier column as the editors keep it: -1 for null (or anything not a number).
int32_t IdValue(const intake::CDbValue& value);
std::wstring TextValue(const intake::CDbValue& value);
intake::CDbValue IdOrNull(int32_t id);

// Raises CDbError with `text` when `value` cannot grow by one within 32 bits; counters and
// orders stop there with a clear message instead of wrapping.
void RequireRoomAbove(int64_t value, const std::wstring& text);

// The message for a row someone else changed after the form loaded it: `what` names the row
// ("process", "step"), `changed` what differs; empty when nothing does. `formOpen` tells whether
// the form is still open (the user then presses Cancel) or closed already.
std::wstring ConflictText(const std::wstring& what, const std::vector<std::wstring>& changed,
                          bool formOpen = true);
