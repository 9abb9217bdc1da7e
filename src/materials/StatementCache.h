#pragma once

#include "intake/Database.h"
#include "intake/Statement.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Prepared statements of one connection, kept for the next call that runs the same SQL, and
// the stored queries' texts it has read. A statement is lent out reset and unbound, and reset
// again when the loan ends, so that no read outlives its use.
class CStatementCache {
public:
    struct CPrepared {
        std::unique_ptr<intake::CStatement> statement;
        std::vector<std::wstring> names; // of its result columns
    };

    class CLoan {
    public:
        explicit CLoan(CPrepared& prepared) : m_prepared(prepared) {}
        ~CLoan() { m_prepared.statement->Reset(); }
        CLoan(const CLoan&) = delete;
        CLoan& operator=(const CLoan&) = delete;
        intake::CStatement* operator->() const { return m_prepared.statement.get(); }
        intake::CStatement& operator*() const { return *m_prepared.statement; }
        // The names of the result columns, in their order.
        const std::vector<std::wstring>& Names() const { return m_prepared.names; }

    private:
        CPrepared& m_prepared;
    };

    explicit CStatementCache(intake::CDatabase& db) : m_db(db) {}

    intake::CDatabase& Db() const { return m_db; }
    // The statement of `sql`, prepared on first use. An `sql` that holds a text QuerySql gave
    // is the file's text and is prepared as such (CStatement's file-text form, named after
    // that query). Raises CDbError.
    CLoan Statement(const std::string& sql);
    // The SQL of a stored query, led by a comment that marks it as the file's text wherever a
    // statement takes it in. Raises CDbError.
    const std::string& QuerySql(const std::wstring& query);

private:
    intake::CDatabase& m_db;
    std::map<std::string, CPrepared> m_statements;
    std::map<std::wstring, std::string> m_queries;
    std::vector<std::wstring> m_queryNames; // in the order of their marks
};
