#include "platform/db/EngineLimits.h"

#include "platform/db/SqliteStatement.h"

#include <sqlcipher/sqlite3.h>

namespace intake {

void SetEngineLimits(sqlite3* db) {
    struct Limit {
        int id;
        int value;
    };
    static constexpr Limit kLimits[] = {
        {SQLITE_LIMIT_LENGTH, 16 * 1024 * 1024}, // a text, a blob, a row
        {SQLITE_LIMIT_SQL_LENGTH, 1000 * 1000},   {SQLITE_LIMIT_COLUMN, 500},
        {SQLITE_LIMIT_EXPR_DEPTH, 200},           {SQLITE_LIMIT_COMPOUND_SELECT, 20},
        {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000}, {SQLITE_LIMIT_VARIABLE_NUMBER, 999},
    };
    for (const Limit& limit : kLimits) {
        sqlite3_limit(db, limit.id, limit.value);
    }
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowSqliteError(db);
    }
}

} // namespace intake
