#pragma once

#include "platform/db/DbStatement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace intake {

// A statement prepared on a connection, as the server described it. It stays prepared while the
// connection is open: statements of the same text use it again without a round trip.
struct CPgPrepared {
    struct Column {
        std::string name;
        unsigned type = 0;
        unsigned table = 0; // the table a column reads, by oid (0: none), and its column number
        int tableColumn = 0;
        CDbType kind = CDbType::Text;
    };
    std::string name;
    std::vector<Column> columns;
    int resultFormat = 1; // binary, unless a column is of a type read from its text
};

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
    // The statements prepared on the connection, by their text.
    std::map<std::string, std::shared_ptr<const CPgPrepared>> prepared;

    // Deallocates, in one round trip, the kept statements no statement object uses: a long
    // session's saves leave none on the server (each new step's schema has texts of its own).
    void ForgetUnused();
    // A name for the next prepared statement of this connection.
    std::string NextName() { return "intake_" + std::to_string(++statements); }
    // What a command's result leaves for TotalChanges and LastInsertKey.
    void Took(pg_result* result);
    // The name of a table, and of one of its columns, from the server's catalog.
    const std::string& TableName(unsigned table);
    const std::string& ColumnName(unsigned table, int column);
    // Reads the names of the tables `columns` come from, and of all their columns, in one
    // query, unless they are known already.
    void LearnNames(const std::vector<CPgPrepared::Column>& columns);
};

struct CServerUri;

// Connects to the server of `uri`, its texts in UTF-8 from the start (no round trip of its own);
// the caller checks PQstatus and finishes the connection.
pg_conn* ConnectUtf8(const CServerUri& uri);

// Raises CDbError for a failed `result` (or the connection's error without one): the server's
// primary message and the stable code of its SQLSTATE (PgErrorCode.h).
[[noreturn]] void ThrowPgError(pg_conn* conn, pg_result* result);

} // namespace intake
