#pragma once

#include "intake/Database.h"
#include "intake/Export.h"

#include <memory>
#include <string>

namespace intake {

class IDbConnection;
class IDbStatement;

// Where an SQL text read out of a file came from: the stored query and its database file, both
// named in every refusal.
struct CFileTextOrigin {
    std::wstring query;
    std::wstring file;
};

// One prepared statement of the connection's engine, finalized with its owner. Every engine
// failure raises CDbError with the engine's text.
//
// A statement made with a CFileTextOrigin holds text from a file, and files come from other
// people. It must be one statement (nothing after the first one is ever compiled) that reads
// rows and changes nothing; it is compiled, and every step of it runs, under the guard of
// FileTextGuard.h: reads of its own file's tables and a short list of functions only, and a
// time limit on its steps between two resets. A refusal or a stop raises CDbError naming the
// query and the file, before anything of the text has run. On a server database, whose texts
// come from the team's own server, it is one statement that gives rows.
class INTAKE_EXPORT CStatement {
public:
    // `db` is CDatabase::Handle() of an open connection (null raises CDbError).
    CStatement(IDbConnection* db, const std::string& sql);
    CStatement(CDatabase& db, const std::string& sql, const CFileTextOrigin& origin);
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
    // The driver's statement.
    IDbStatement* Handle() const { return m_stmt.get(); }
    // Whether the text came from a file (and runs under its guard).
    bool FromFile() const { return m_fromFile; }

private:
    std::unique_ptr<IDbStatement> m_stmt;
    bool m_fromFile = false;
};

// An identifier written for SQL: brackets removed, double-quoted.
INTAKE_EXPORT std::string QuoteIdentifier(const std::wstring& name);
// A name without its surrounding brackets.
INTAKE_EXPORT std::wstring StripBrackets(const std::wstring& name);

} // namespace intake
