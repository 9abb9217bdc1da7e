#include "platform/db/StoredQueryCheck.h"

#include "intake/Statement.h"
#include "intake/Text.h"

#include <sqlcipher/sqlite3.h>
#include <strings.h>

namespace intake {
namespace {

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

void CheckStoredQuery(CDatabase& db, const CQueryDefinition& query, const std::wstring& file) {
    const CStatement statement(db, ToUtf8(query.sql), CFileTextOrigin{query.name, file});
    if (!query.baseTable.empty() && !SelectsRowidOf(statement.Handle(), ToUtf8(query.baseTable))) {
        throw CDbError(L"The stored query \"" + query.name + L"\" of the database file \"" + file +
                       L"\" is not run: it does not select the rowid of its table \"" +
                       query.baseTable + L"\" as _rowid_.");
    }
}

} // namespace intake
