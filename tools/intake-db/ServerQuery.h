#pragma once

#include "ServerTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace intake {

// The server's text of a stored query written for SQLite over `tables` (the tables of its
// database). The text keeps its layout and its :name parameters, and runs on the server with the
// schema on the search path, giving the same columns, names and rows in the same order:
// - names are quoted in their declared case, so the server neither folds them nor trips over
//   "-" in them; aliases keep the case they are written in;
// - rowid (also _rowid_, oid) is the server's "_rowid_" column;
// - COLLATE NOCASE is the schema's collation "nocase", COLLATE BINARY is "C";
// - an ORDER BY term that can be null gets NULLS FIRST (NULLS LAST when descending), SQLite's
//   order of nulls; a column that is never null needs none and keeps the index usable;
// - IFNULL is COALESCE, == is =.
// LIKE, GLOB, REGEXP, MATCH and CAST (case rules and type names differ) and anything but a
// SELECT raise CServerTranslationError, so a query changed later cannot differ unseen.
std::string ServerQueryText(std::string_view sqliteSql, const std::vector<CServerTable>& tables);

} // namespace intake
