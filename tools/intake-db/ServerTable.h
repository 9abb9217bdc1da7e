#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace intake {

// A column of a table as the server holds it.
struct CServerColumn {
    std::string name;       // exact case, as the SQLite script declares it
    std::string type;       // integer, double precision, text or bytea
    bool identity = false;  // an integer primary key: the server assigns the ids
    bool neverNull = false; // NOT NULL or part of the primary key
    bool noCase = false;    // compares ignoring case
    // An identity whose ids are never given again: SQLite's AUTOINCREMENT, whose counter is
    // sqlite_sequence.
    bool autoincrement = false;
};

// A table of a SQLite script and its columns in declared order; the server's "_rowid_" column,
// which every table gets, is not among them.
struct CServerTable {
    std::string name;
    std::vector<CServerColumn> columns;

    // The column of that name (compared ignoring case, as SQLite does), or null.
    const CServerColumn* Column(std::string_view column) const;
    const CServerColumn* IdentityColumn() const;
};

// The table of that name among `tables` (ignoring case), or null.
const CServerTable* FindTable(const std::vector<CServerTable>& tables, std::string_view name);

} // namespace intake
