#pragma once

#include "intake/Database.h"
#include "records/IntakeRecordset.h"

#include <functional>
#include <map>
#include <string>

namespace intake {
class CStatement;
}

// A read of plain values for a form's list: one statement, its rows handed to `row` as they
// come, no record set. `sql` is SQL text or, in brackets ("[QryStepInProject]"), a stored query
// of the database; literals always travel as `params`.
//
// False when there is no connection (nothing shown), or, with the database's text shown as the
// record sets show it, when the connection is closed (`notOpen`) or the engine fails; rows
// handed over before a failure stay with the caller.
bool QueryRows(intake::CDatabase* db, const std::wstring& sql,
               const std::map<std::wstring, intake::CDbValue>& params,
               const std::function<void(const intake::CStatement&)>& row,
               NotOpenText notOpen = NotOpenText::Opened);

// Column helpers for `row`: a null integer reads -1, a null text empty (a number as its digits).
int32_t ColumnId(const intake::CStatement& row, int column);
std::wstring ColumnText(const intake::CStatement& row, int column);
