#include "intake/Statement.h"

#include "intake/Text.h"
#include "platform/db/DbConnection.h"

namespace intake {

CDbError::CDbError(std::wstring text, int code)
    : std::runtime_error(ToUtf8(text)), m_text(std::move(text)), m_code(code) {}

CStatement::CStatement(IDbConnection* db, const std::string& sql) {
    if (db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    m_stmt = db->Prepare(sql);
}

CStatement::CStatement(CDatabase& database, const std::string& sql, const CFileTextOrigin& origin)
    : m_fromFile(true) {
    IDbConnection* db = database.Handle();
    if (db == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    m_stmt = db->PrepareFromFile(sql, origin, database.m_schema);
}

CStatement::~CStatement() = default;

void CStatement::Bind(int index, const CDbValue& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        m_stmt->BindNull(index);
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
        m_stmt->BindInt64(index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        m_stmt->BindDouble(index, *d);
    } else {
        m_stmt->BindText(index, ToUtf8(std::get<std::wstring>(value)));
    }
}

void CStatement::Bind(const std::wstring& name, const CDbValue& value) {
    const std::string plain = ToUtf8(name);
    for (const char* prefix : {":", "@", "$"}) {
        const int index = m_stmt->ParameterIndex(prefix + plain);
        if (index > 0) {
            Bind(index, value);
        }
    }
}

bool CStatement::Step() {
    return m_stmt->Step();
}

void CStatement::Reset() {
    m_stmt->Reset();
}

int CStatement::ColumnCount() const {
    return m_stmt->ColumnCount();
}

std::wstring CStatement::ColumnName(int column) const {
    return FromUtf8(m_stmt->ColumnName(column));
}

CDbValue CStatement::Column(int column) const {
    switch (m_stmt->ColumnType(column)) {
    case CDbType::Integer:
        return m_stmt->ColumnInt64(column);
    case CDbType::Real:
        return m_stmt->ColumnDouble(column);
    case CDbType::Null:
        return std::monostate{};
    case CDbType::Text:
    case CDbType::Blob:
        break;
    }
    return FromUtf8(m_stmt->ColumnText(column));
}

int64_t CStatement::ColumnInt(int column) const {
    return m_stmt->ColumnInt64(column);
}

std::wstring CStatement::ColumnTable(int column) const {
    return FromUtf8(m_stmt->ColumnTable(column));
}

std::wstring CStatement::ColumnOrigin(int column) const {
    return FromUtf8(m_stmt->ColumnOrigin(column));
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
        // A quote inside the name is doubled so that it cannot end the identifier: [a"b] becomes
        // "a""b".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace intake
