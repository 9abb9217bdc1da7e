#include "intake/Statement.h"

#include "intake/Text.h"

#include <sqlcipher/sqlite3.h>

namespace intake {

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
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement's own error; reset it so the connection stays usable.
    const std::wstring text = FromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw CDbError(text);
}

void CStatement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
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
