#include "platform/db/PgSession.h"

#include "intake/DbError.h"
#include "intake/Text.h"
#include "platform/db/PgErrorCode.h"

#include <charconv>
#include <cstring>
#include <libpq-fe.h>

namespace intake {
namespace {

// A name from the server's catalog, by a query with numeric parameters.
std::string CatalogName(pg_conn* conn, const char* sql, const std::string& first,
                        const std::string& second = {}) {
    if (conn == nullptr) {
        return {};
    }
    const char* values[] = {first.c_str(), second.c_str()};
    PGresult* result =
        PQexecParams(conn, sql, second.empty() ? 1 : 2, nullptr, values, nullptr, nullptr, 0);
    std::string name;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
        name = PQgetvalue(result, 0, 0);
    }
    PQclear(result);
    return name;
}

} // namespace

void ThrowPgError(pg_conn* conn, pg_result* result) {
    std::string text;
    std::string state;
    if (result != nullptr) {
        if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) {
            text = primary;
        }
        if (const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE)) {
            state = code;
        }
    }
    if (text.empty()) {
        text = conn ? PQerrorMessage(conn) : "The database is not open.";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
    }
    if (state.empty() && conn != nullptr && PQstatus(conn) != CONNECTION_OK) {
        state = "08000"; // the connection is gone
    }
    throw CDbError(FromUtf8(text), state.empty() ? 1 : PgErrorCode(state));
}

void CPgSession::Took(pg_result* result) {
    const char* tuples = PQcmdTuples(result);
    int64_t rows = 0;
    if (tuples != nullptr && *tuples != '\0') {
        std::from_chars(tuples, tuples + std::strlen(tuples), rows);
    }
    const char* status = PQcmdStatus(result);
    const bool writes =
        status != nullptr &&
        (std::strncmp(status, "INSERT", 6) == 0 || std::strncmp(status, "UPDATE", 6) == 0 ||
         std::strncmp(status, "DELETE", 6) == 0 || std::strncmp(status, "MERGE", 5) == 0);
    if (writes) {
        changes += rows > 0 ? rows : 0;
    } else if (status != nullptr && std::strncmp(status, "SELECT", 6) != 0) {
        ++changes; // DDL and the like: the rows a set listed may be other now
    }
}

const std::string& CPgSession::TableName(unsigned table) {
    auto [at, added] = tableNames.emplace(table, std::string());
    if (added) {
        at->second = CatalogName(conn, "SELECT relname FROM pg_catalog.pg_class WHERE oid = $1",
                                 std::to_string(table));
    }
    return at->second;
}

const std::string& CPgSession::ColumnName(unsigned table, int column) {
    auto [at, added] = columnNames.emplace(std::make_pair(table, column), std::string());
    if (added) {
        at->second = CatalogName(conn,
                                 "SELECT attname FROM pg_catalog.pg_attribute "
                                 "WHERE attrelid = $1 AND attnum = $2",
                                 std::to_string(table), std::to_string(column));
    }
    return at->second;
}

} // namespace intake
