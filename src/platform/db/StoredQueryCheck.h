#pragma once

#include "intake/Database.h"

#include <string>

namespace intake {

// A stored query comes from the database file, and files come from other people: it is compiled
// as CStatement's file-text form (one statement that only reads, under the file-text guard)
// and, when it names a base table to write back to, runs only when its "_rowid_" column is that
// table's rowid. Anything else raises CDbError naming the query and the file; nothing has run.
void CheckStoredQuery(CDatabase& db, const CQueryDefinition& query, const std::wstring& file);

} // namespace intake
