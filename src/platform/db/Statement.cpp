#include "intake/Statement.h"

#include "intake/Text.h"
#include "platform/db/FileTextGuard.h"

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

} // namespace

CDbError::CDbError(std::wstring text, int code)
    : std::runtime_error(ToUtf8(text)), m_text(std::move(text)), m_code(code) {}

void ThrowEngineError(sqlite3* db) {
    throw CDbError(FromUtf8(db ? sqlite3_errmsg(db) : "The database is not open."),
                   db ? sqlite3_errcode(db) & 0xff : 0);
}

CStatement::CStatement(sqlite3* db, const std::string& sql) : m_db(db) {
    if (db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        ThrowEngineError(db);
    }
    if (m_stmt == nullptr) {
        throw CDbError(L"The statement is empty.");
    }
}

CStatement::CStatement(CDatabase& database, const std::string& sql, const CFileTextOrigin& origin)
    : m_db(database.m_db), m_origin(origin), m_run(std::make_unique<CFileTextRun>()),
      m_gate(database.m_gate) {
    sqlite3* db = m_db;
    if (db == nullptr || !m_gate || !m_gate->Installed()) {
        throw CDbError(L"The database is not open.");
    }
    if (!database.m_schema.empty()) {
        m_run->schema = database.m_schema; // a file attached to a save's connection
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

void CStatement::Refuse(const std::wstring& why) const {
    throw CDbError(Named(m_origin) + L" is not run: " + why);
}

CStatement::~CStatement() {
    sqlite3_finalize(m_stmt);
}

void CStatement::Bind(int index, const CDbValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
        rc = sqlite3_bind_int64(m_stmt, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(m_stmt, index, *d);
    } else {
        const std::string text = ToUtf8(std::get<std::wstring>(value));
        rc = sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
        ThrowEngineError(m_db);
    }
}

void CStatement::Bind(const std::wstring& name, const CDbValue& value) {
    const std::string plain = ToUtf8(name);
    for (const char* prefix : {":", "@", "$"}) {
        const int index = sqlite3_bind_parameter_index(m_stmt, (prefix + plain).c_str());
        if (index > 0) {
            Bind(index, value);
        }
    }
}

bool CStatement::Step() {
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
    throw CDbError(why.empty() ? text : why);
}

void CStatement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (m_run) {
        *m_run = CFileTextRun{};
    }
}

int CStatement::ColumnCount() const {
    return sqlite3_column_count(m_stmt);
}

std::wstring CStatement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(m_stmt, column);
    return FromUtf8(name ? name : "");
}

CDbValue CStatement::Column(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        return FromUtf8(std::string_view(text ? text : "", static_cast<size_t>(size)));
    }
    }
}

int64_t CStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::wstring CStatement::ColumnTable(int column) const {
    const char* name = sqlite3_column_table_name(m_stmt, column);
    return FromUtf8(name ? name : "");
}

std::wstring CStatement::ColumnOrigin(int column) const {
    const char* name = sqlite3_column_origin_name(m_stmt, column);
    return FromUtf8(name ? name : "");
}

std::wstring StripBrackets(const std::wstring& name) {
    if (name.size() >= 2 && name.front() == L'[' && name.back() == L']') {
        return name.substr(1, name.size() - 2);
    }
    return name;
}

std::string QuoteIdentifier(const std::wstring& name) {
    std::string out = "\"";
    for (char c : ToUtf8(StripBrackets(name))) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace intake
