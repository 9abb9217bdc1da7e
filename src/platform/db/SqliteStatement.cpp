#include "platform/db/SqliteStatement.h"

#include "intake/DbError.h"
#include "intake/Text.h"
#include "platform/db/FileTextGuard.h"
#include "platform/db/RowStore.h"

#include <bit>
#include <sqlcipher/sqlite3.h>

namespace intake {
namespace {

// Whether the text from `at` to `end` holds no statement: blanks, semicolons and comments only.
// Read here, never compiled, so that nothing after a file's first statement reaches the engine.
bool HoldsNoStatement(const char* at, const char* end) {
    while (at < end) {
        const char c = *at;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';') {
            ++at;
        } else if (c == '-' && at + 1 < end && at[1] == '-') {
            while (at < end && *at != '\n') {
                ++at;
            }
        } else if (c == '/' && at + 1 < end && at[1] == '*') {
            at += 2;
            while (at < end && !(*at == '*' && at + 1 < end && at[1] == '/')) {
                ++at;
            }
            at = at < end ? at + 2 : end;
        } else {
            return false;
        }
    }
    return true;
}

// "The stored query "<query>" of the database file "<file>"", as every refusal begins.
std::wstring Named(const CFileTextOrigin& origin) {
    return L"The stored query \"" + origin.query + L"\" of the database file \"" + origin.file +
           L"\"";
}

std::string Text(const char* text) {
    return text ? text : "";
}

} // namespace

void ThrowSqliteError(sqlite3* db) {
    throw CDbError(FromUtf8(db ? sqlite3_errmsg(db) : "The database is not open."),
                   db ? sqlite3_errcode(db) & 0xff : 0);
}

CSqliteStatement::CSqliteStatement(sqlite3* db, const std::string& sql) : m_db(db) {
    if (db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        ThrowSqliteError(db);
    }
    if (m_stmt == nullptr) {
        throw CDbError(L"The statement is empty.");
    }
}

CSqliteStatement::CSqliteStatement(sqlite3* db, std::shared_ptr<CFileTextGate> gate,
                                   const std::string& sql, const CFileTextOrigin& origin,
                                   const std::string& schema)
    : m_db(db), m_origin(origin), m_run(std::make_unique<CFileTextRun>()), m_gate(std::move(gate)) {
    if (db == nullptr || !m_gate || !m_gate->Installed()) {
        throw CDbError(L"The database is not open.");
    }
    if (!schema.empty()) {
        m_run->schema = schema; // a file attached to a save's connection
    }
    const char* tail = nullptr;
    int rc = SQLITE_OK;
    {
        const CFileTextGuard guard(*m_gate, *m_run);
        rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, &tail);
    }
    const auto refuse = [&](const std::wstring& why) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        Refuse(why);
    };
    if (rc != SQLITE_OK) {
        if (!m_run->refusal.empty()) {
            refuse(m_run->refusal);
        }
        const std::wstring text = FromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw CDbError(text);
    }
    if (m_stmt == nullptr) {
        refuse(L"it holds no statement.");
    }
    if (!HoldsNoStatement(tail, sql.data() + sql.size())) {
        refuse(L"it holds more than one statement.");
    }
    if (sqlite3_stmt_readonly(m_stmt) == 0 || sqlite3_column_count(m_stmt) == 0) {
        refuse(L"it does not only read rows.");
    }
}

void CSqliteStatement::Refuse(const std::wstring& why) const {
    throw CDbError(Named(m_origin) + L" is not run: " + why);
}

CSqliteStatement::~CSqliteStatement() {
    sqlite3_finalize(m_stmt);
}

void CSqliteStatement::Check(int rc) const {
    if (rc != SQLITE_OK) {
        ThrowSqliteError(m_db);
    }
}

void CSqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(m_stmt, index));
}

void CSqliteStatement::BindInt64(int index, int64_t value) {
    Check(sqlite3_bind_int64(m_stmt, index, value));
}

void CSqliteStatement::BindDouble(int index, double value) {
    Check(sqlite3_bind_double(m_stmt, index, value));
}

void CSqliteStatement::BindText(int index, std::string_view utf8) {
    Check(sqlite3_bind_text(m_stmt, index, utf8.data(), static_cast<int>(utf8.size()),
                            SQLITE_TRANSIENT));
}

void CSqliteStatement::BindBlob(int index, const void* data, size_t size) {
    Check(sqlite3_bind_blob(m_stmt, index, data, static_cast<int>(size), SQLITE_TRANSIENT));
}

int CSqliteStatement::ParameterIndex(const std::string& name) const {
    return sqlite3_bind_parameter_index(m_stmt, name.c_str());
}

bool CSqliteStatement::Step() {
    int rc = SQLITE_OK;
    if (m_run) {
        if (!m_gate->Installed()) {
            throw CDbError(L"The database is not open.");
        }
        // A step may compile the text again (after the file's schema changed): under the guard.
        const CFileTextGuard guard(*m_gate, *m_run);
        rc = sqlite3_step(m_stmt);
    } else {
        rc = sqlite3_step(m_stmt);
    }
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement's own error; reset it so the connection stays usable.
    const std::wstring text = FromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_errcode(m_db) & 0xff;
    std::wstring why;
    if (m_run && m_run->stopped) {
        why = Named(m_origin) + L" was stopped: it ran longer than " +
              std::to_wstring(kFileTextTimeLimit.count()) + L" seconds.";
    } else if (m_run && !m_run->refusal.empty()) {
        why = Named(m_origin) + L" is not run: " + m_run->refusal;
    }
    sqlite3_reset(m_stmt);
    if (m_run) {
        *m_run = CFileTextRun{};
    }
    if (!why.empty()) {
        throw CDbError(why);
    }
    throw CDbError(text, code);
}

void CSqliteStatement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (m_run) {
        *m_run = CFileTextRun{};
    }
}

int CSqliteStatement::ColumnCount() const {
    return sqlite3_column_count(m_stmt);
}

std::string CSqliteStatement::ColumnName(int column) const {
    return Text(sqlite3_column_name(m_stmt, column));
}

CDbType CSqliteStatement::ColumnType(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return CDbType::Integer;
    case SQLITE_FLOAT:
        return CDbType::Real;
    case SQLITE_NULL:
        return CDbType::Null;
    case SQLITE_BLOB:
        return CDbType::Blob;
    default:
        return CDbType::Text;
    }
}

int64_t CSqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double CSqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

std::string_view CSqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return {text ? text : "", text ? static_cast<size_t>(size) : 0};
}

std::string CSqliteStatement::ColumnTable(int column) const {
    return Text(sqlite3_column_table_name(m_stmt, column));
}

std::string CSqliteStatement::ColumnOrigin(int column) const {
    return Text(sqlite3_column_origin_name(m_stmt, column));
}

void CSqliteStatement::ReadCells(const int* columns, size_t count, CDbCell* cells) const {
    for (size_t c = 0; c < count; ++c) {
        // The column's value read where it lies, each part with one call.
        sqlite3_value* value = sqlite3_column_value(m_stmt, columns[c]);
        CDbCell& cell = cells[c];
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            cell.type = CDbType::Integer;
            cell.integer = sqlite3_value_int64(value);
            break;
        case SQLITE_FLOAT:
            cell.type = CDbType::Real;
            cell.real = sqlite3_value_double(value);
            break;
        case SQLITE_NULL:
            cell.type = CDbType::Null;
            break;
        default: {
            // Texts, and blobs read as texts.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
            cell.type = CDbType::Text;
            cell.text = {text ? text : "", text ? size : 0};
            break;
        }
        }
    }
}

void CSqliteStatement::AppendRow(const int* columns, size_t count, CRowStore& store) const {
    // The engine's values written into the store's cells where they lie: no row of driver
    // cells in between.
    using Type = CRowStore::Type;
    CRowStore::Cell* row = store.NewRow();
    for (size_t c = 0; c < count; ++c) {
        sqlite3_value* value = sqlite3_column_value(m_stmt, columns[c]);
        CRowStore::Cell& cell = row[c];
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            cell = {static_cast<uint64_t>(sqlite3_value_int64(value)), 0, Type::Integer};
            break;
        case SQLITE_FLOAT:
            cell = {std::bit_cast<uint64_t>(sqlite3_value_double(value)), 0, Type::Real};
            break;
        case SQLITE_NULL:
            cell = {0, 0, Type::Null};
            break;
        default: {
            // Texts, and blobs read as texts.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
            store.PutText(cell, {text ? text : "", text ? size : 0});
            break;
        }
        }
    }
}

} // namespace intake
