#include "platform/db/StoredQueryCheck.h"

#include "intake/Statement.h"
#include "intake/Text.h"
#include "platform/db/DbStatement.h"

#include <memory>
#include <strings.h>

namespace intake {
namespace {

// Whether the column "_rowid_" of `stmt` is the rowid of `table`.
bool SelectsRowidOf(const IDbStatement& stmt, const std::string& table) {
    for (int c = 0; c < stmt.ColumnCount(); ++c) {
        if (::strcasecmp(stmt.ColumnName(c).c_str(), "_rowid_") == 0) {
            const std::string origin = stmt.ColumnTable(c);
            return !origin.empty() && ::strcasecmp(origin.c_str(), table.c_str()) == 0;
        }
    }
    return false;
}

} // namespace

void CheckStoredQuery(CDatabase& db, const CQueryDefinition& query, const std::wstring& file) {
    // The connection keeps the statement of the file's text: a text checked once is not compiled
    // again for each list or save that reads through it.
    const std::shared_ptr<CStatement> statement =
        db.ReusedFromFile(ToUtf8(query.sql), CFileTextOrigin{query.name, file});
    if (!query.baseTable.empty() &&
        !SelectsRowidOf(*statement->Handle(), ToUtf8(query.baseTable))) {
        throw CDbError(L"The stored query \"" + query.name + L"\" of the database file \"" + file +
                       L"\" is not run: it does not select the rowid of its table \"" +
                       query.baseTable + L"\" as _rowid_.");
    }
}

} // namespace intake
