#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct pg_conn;
struct pg_result;

namespace intake {

// What a server connection and its statements share: the libpq connection (null once closed),
// the count that names prepared statements, and what the writes left. Statements kept by a
// record set after the connection closed find it closed here.
struct CPgSession {
    pg_conn* conn = nullptr;
    uint64_t statements = 0;
    int64_t changes = 0;
    int64_t lastKey = 0;
    uint64_t transactions = 0; // begun on this connection
    // Table and column names of result columns, by table oid and column number.
    std::map<unsigned, std::string> tableNames;
    std::map<std::pair<unsigned, int>, std::string> columnNames;

    // A name for the next prepared statement of this connection.
    std::string NextName() { return "intake_" + std::to_string(++statements); }
    // What a command's result leaves for TotalChanges and LastInsertKey.
    void Took(pg_result* result);
    // The name of a table, and of one of its columns, from the server's catalog.
    const std::string& TableName(unsigned table);
    const std::string& ColumnName(unsigned table, int column);
};

// Raises CDbError for a failed `result` (or the connection's error without one): the server's
// primary message and the stable code of its SQLSTATE (PgErrorCode.h).
[[noreturn]] void ThrowPgError(pg_conn* conn, pg_result* result);

} // namespace intake
