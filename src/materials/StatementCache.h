#pragma once

#include "intake/Database.h"
#include "platform/db/Statement.h"

#include <map>
#include <memory>
#include <string>

// Prepared statements of one connection, kept for the next call that runs the same SQL, and
// the stored queries' texts it has read. A statement is lent out reset and unbound, and reset
// again when the loan ends, so that no read outlives its use.
class CStatementCache {
public:
    class CLoan {
    public:
        explicit CLoan(intake::CStatement& statement) : m_statement(statement) {}
        ~CLoan() { m_statement.Reset(); }
        CLoan(const CLoan&) = delete;
        CLoan& operator=(const CLoan&) = delete;
        intake::CStatement* operator->() const { return &m_statement; }
        intake::CStatement& operator*() const { return m_statement; }

    private:
        intake::CStatement& m_statement;
    };

    explicit CStatementCache(intake::CDatabase& db) : m_db(db) {}

    intake::CDatabase& Db() const { return m_db; }
    // The statement of `sql`, prepared on first use. Raises CDbError.
    CLoan Statement(const std::string& sql);
    // The SQL of a stored query. Raises CDbError.
    const std::string& QuerySql(const std::wstring& query);

private:
    intake::CDatabase& m_db;
    std::map<std::string, std::unique_ptr<intake::CStatement>> m_statements;
    std::map<std::wstring, std::string> m_queries;
};
