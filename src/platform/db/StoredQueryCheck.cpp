/*
 * Judges a stored query from its compiled form alone: the statement is prepared, questioned
 * through the engine and finalized, but never stepped. The checks run from general to specific: a
 * single statement, then reading only, then the origin of the rowid column, and the first that
 * fails throws.
 */
#include "platform/db/StoredQueryCheck.h"

#include "intake/Text.h"

#include <memory>
#include <sqlcipher/sqlite3.h>
#include <strings.h>

namespace intake {
namespace {

using StatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Gives null both for text that fails to compile and for text with no statement in it; `tail` is
// set to where the first statement ended.
StatementPtr Compile(sqlite3* db, const char* sql, const char** tail) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, tail) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    return StatementPtr(stmt, &sqlite3_finalize);
}

// Whether the column "_rowid_" of `stmt` is the rowid of `table`.
bool SelectsRowidOf(sqlite3_stmt* stmt, const std::string& table) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        if (name != nullptr && ::strcasecmp(name, "_rowid_") == 0) {
            const char* origin = sqlite3_column_table_name(stmt, c);
            return origin != nullptr && ::strcasecmp(origin, table.c_str()) == 0;
        }
    }
    return false;
}

} // namespace

void CheckStoredQuery(sqlite3* db, const CQueryDefinition& query, const std::wstring& file) {
    const std::string sql = ToUtf8(query.sql);
    const char* tail = nullptr;
    const StatementPtr stmt = Compile(db, sql.c_str(), &tail);
    if (!stmt) {
        return;
    }
    const auto refuse = [&](const std::wstring& why) {
        throw CDbError(L"The stored query \"" + query.name + L"\" of the database file \"" + file +
                       L"\" is not run: " + why);
    };
    // A second statement after the first would never run, but has no place in a query either.
    const char* rest = tail;
    // Compiling the rest tells a real second statement from trailing blanks or a comment, which
    // give null and pass.
    if (rest != nullptr && *rest != '\0' && Compile(db, rest, &tail) != nullptr) {
        refuse(L"it holds more than one statement.");
    }
    // Both tests are needed: BEGIN counts as read-only for the engine, yet returns no columns.
    if (sqlite3_stmt_readonly(stmt.get()) == 0 || sqlite3_column_count(stmt.get()) == 0) {
        refuse(L"it does not only read rows.");
    }
    // Without a base table there is nothing to write back to, so no rowid is asked for.
    if (!query.baseTable.empty() && !SelectsRowidOf(stmt.get(), ToUtf8(query.baseTable))) {
        refuse(L"it does not select the rowid of its table \"" + query.baseTable +
               L"\" as _rowid_.");
    }
}

} // namespace intake
