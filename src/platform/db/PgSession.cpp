#include "platform/db/PgSession.h"

#include "intake/DbError.h"
#include "intake/Text.h"
#include "platform/db/PgErrorCode.h"
#include "platform/db/ServerUri.h"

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

pg_conn* ConnectUtf8(const CServerUri& uri) {
    // The address's own parameters are expanded from dbname; the encoding, given after it,
    // holds whatever the address says.
    const char* keywords[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {uri.conninfo.c_str(), "UTF8", nullptr};
    return PQconnectdbParams(keywords, values, 1);
}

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
    if (status != nullptr &&
        (std::strncmp(status, "ALTER", 5) == 0 || std::strncmp(status, "DROP", 4) == 0 ||
         std::strncmp(status, "CREATE", 6) == 0)) {
        // A kept statement over a changed table may no longer give the rows it was described
        // with, and inside a transaction it could not be prepared again once it failed.
        prepared.clear();
    }
}

void CPgSession::LearnNames(const std::vector<CPgPrepared::Column>& columns) {
    std::string unknown;
    for (const CPgPrepared::Column& column : columns) {
        if (column.table != 0 && !tableNames.contains(column.table)) {
            unknown += (unknown.empty() ? "{" : ",") + std::to_string(column.table);
        }
    }
    if (unknown.empty() || conn == nullptr) {
        return;
    }
    unknown += "}";
    const char* values[] = {unknown.c_str()};
    PGresult* result =
        PQexecParams(conn,
                     "SELECT c.oid, c.relname, a.attnum, a.attname FROM pg_catalog.pg_class c "
                     "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
                     "WHERE c.oid = ANY($1::oid[]) AND a.attnum > 0 AND NOT a.attisdropped",
                     1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(result); ++r) {
            const auto number = [&](int c) {
                long value = 0;
                const char* text = PQgetvalue(result, r, c);
                std::from_chars(text, text + std::strlen(text), value);
                return value;
            };
            const auto table = static_cast<unsigned>(number(0));
            tableNames.emplace(table, PQgetvalue(result, r, 1));
            columnNames.emplace(std::make_pair(table, static_cast<int>(number(2))),
                                PQgetvalue(result, r, 3));
        }
    }
    PQclear(result);
}

void CPgSession::ForgetUnused() {
    // The server checks every plan a session keeps against each schema change, and every new
    // step makes one: a plan is kept only while a statement object uses it.
    constexpr size_t kKept = 0;
    if (prepared.size() <= kKept || conn == nullptr ||
        PQtransactionStatus(conn) == PQTRANS_INERROR) {
        return;
    }
    std::string script;
    for (auto at = prepared.begin(); at != prepared.end();) {
        if (at->second.use_count() == 1) {
            script += "DEALLOCATE " + at->second->name + ";";
            at = prepared.erase(at);
        } else {
            ++at;
        }
    }
    if (!script.empty()) {
        PQclear(PQexec(conn, script.c_str()));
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
