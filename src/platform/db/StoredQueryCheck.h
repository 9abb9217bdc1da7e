#pragma once

#include "intake/Database.h"

#include <string>

struct sqlite3;

namespace intake {

// A stored query comes from the database file, and files come from other people: it is run only
// when it reads rows and changes nothing, and, when it names a base table to write back to, only
// when its "_rowid_" column is that table's rowid. Anything else raises CDbError naming the query
// and the file; nothing has run. A text the engine cannot compile is left for the caller's own
// preparation to report.
void CheckStoredQuery(sqlite3* db, const CQueryDefinition& query, const std::wstring& file);

} // namespace intake
