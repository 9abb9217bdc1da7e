#pragma once

#include "intake/Database.h"
#include "intake/Export.h"

#include <string>

struct sqlite3_stmt;

namespace intake {

// One prepared statement, finalized with its owner. Every engine failure raises CDbError with
// the engine's text.
class INTAKE_EXPORT CStatement {
public:
    CStatement(sqlite3* db, const std::string& sql);
    ~CStatement();
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    void Bind(int index, const CDbValue& value);
    // Binds by name (":name"); a name the statement does not use is ignored.
    void Bind(const std::wstring& name, const CDbValue& value);
    // True while a row is available.
    bool Step();
    void Reset();

    int ColumnCount() const;
    std::wstring ColumnName(int column) const;
    CDbValue Column(int column) const;
    int64_t ColumnInt(int column) const;
    // The origin of a result column: its table and column, empty for an expression.
    std::wstring ColumnTable(int column) const;
    std::wstring ColumnOrigin(int column) const;
    sqlite3_stmt* Handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Raises CDbError with the connection's current error text.
[[noreturn]] INTAKE_EXPORT void ThrowEngineError(sqlite3* db);

// An identifier written for SQL: brackets removed, double-quoted.
INTAKE_EXPORT std::string QuoteIdentifier(const std::wstring& name);
// A name without its surrounding brackets.
INTAKE_EXPORT std::wstring StripBrackets(const std::wstring& name);

} // namespace intake
