#pragma once

#include "intake/Database.h"
#include "intake/IntakeContext.h"
#include "intake/Statement.h"
#include "records/IntakeRecordset.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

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
bool QueryRows(const intake::CIntakeContext& ctx, intake::CDatabase* db, const std::wstring& sql,
               const std::map<std::wstring, intake::CDbValue>& params,
               const std::function<void(const intake::CStatement&)>& row,
               NotOpenText notOpen = NotOpenText::Opened);
// The same for SQL text given in UTF-8, as a read run once per step is: no conversion per call.
bool QueryRows(const intake::CIntakeContext& ctx, intake::CDatabase* db, const std::string& sql,
               const std::map<std::wstring, intake::CDbValue>& params,
               const std::function<void(const intake::CStatement&)>& row,
               NotOpenText notOpen = NotOpenText::Opened);

// Column helpers for `row`: a null integer reads -1, a null text empty (a number as its digits).
int32_t ColumnId(const intake::CStatement& row, int column);
std::wstring ColumnText(const intake::CStatement& row, int column);

// A stored query's text as QueryStoredColumns reads and checks it, kept by a caller that reads
// the same query several times on one connection, so that the text is read and checked once.
struct CCheckedStoredQuery {
    std::wstring stored; // "[Name]"
    std::string sql;     // checked, without its closing semicolon
    intake::CFileTextOrigin origin;
};

// QueryRows over `columns` alone (a select list of the query's own column names), and those
// satisfying `where` (a condition over them, empty for all), of the rows of
// the stored query `stored` ("[Name]"), in its order, so that the engine takes no other column
// of them. The query's text is checked as any stored query is, and must be one whole statement
// of its own; otherwise it is not run, and the database's text is shown. With `checked`, a text
// checked before for the same query on the same database file is taken from it, and a text
// checked now is kept in it.
bool QueryStoredColumns(const intake::CIntakeContext& ctx, intake::CDatabase* db,
                        const std::wstring& stored, const std::wstring& columns,
                        const std::wstring& where,
                        const std::map<std::wstring, intake::CDbValue>& params,
                        const std::function<void(const intake::CStatement&)>& row,
                        CCheckedStoredQuery* checked = nullptr);

// The context's kept connection to the host's materials database, opened now when it is not;
// raises intake::CDbError when the file cannot be opened.
std::shared_ptr<intake::CDatabase> MaterialsDatabase(const intake::CIntakeContext& ctx);

// Runs `read` on the host's materials database, on the connection the material sets share
// (opened when none is); a failure to open it is shown as the database's text, and false.
bool OnMaterialsDatabase(const intake::CIntakeContext& ctx,
                         const std::function<bool(intake::CDatabase* materials)>& read);

// The names of the materials `ids` in the host's materials database, by one statement on the
// connection the material sets share; -1 and identifiers without a material are left out, a
// null name reads empty. False when the database cannot be read (its error shown).
bool ReadMaterialNames(const intake::CIntakeContext& ctx, const std::vector<int32_t>& ids,
                       std::map<int32_t, std::wstring>& names);
