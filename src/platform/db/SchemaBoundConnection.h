#pragma once

#include "platform/db/DbConnection.h"

#include <memory>
#include <string>

namespace intake {

// A server connection seen from one schema of its database: what a schema view's statements
// run on. The component's own SQL names a database's tables unqualified, as it does on a
// connection of their own; here the quoted names of that schema's tables are qualified with it
// (QualifiedForSchema), so that a text reads and writes that schema whatever the connection's
// search path, and runs on the connection's session, inside its transaction. The schema's
// tables are read again for each text, so that a table made since (one made on demand, or by
// another host) is named too, and a table the text itself makes ("CREATE TABLE \"name\"") is made
// in the schema. Closing is the connection's owner's business.
class CSchemaBoundConnection final : public IDbConnection {
public:
    CSchemaBoundConnection(std::shared_ptr<IDbConnection> connection, std::string schema)
        : m_connection(std::move(connection)), m_schema(std::move(schema)) {}

    std::unique_ptr<IDbStatement> Prepare(const std::string& sql) override;
    std::unique_ptr<IDbStatement> PrepareFromFile(const std::string& sql,
                                                  const CFileTextOrigin& origin,
                                                  const std::string& schema) override;
    void Execute(const std::string& script) override;
    void Close() override {}

    void Begin() override { m_connection->Begin(); }
    void BeginWrite() override { m_connection->BeginWrite(); }
    void Commit() override { m_connection->Commit(); }
    void Rollback() override { m_connection->Rollback(); }
    bool InTransaction() const override { return m_connection->InTransaction(); }

    int64_t LastInsertKey() const override { return m_connection->LastInsertKey(); }
    int64_t TotalChanges() const override { return m_connection->TotalChanges(); }
    std::optional<CCommitMark> CommitMark() override { return m_connection->CommitMark(); }
    void WatchCommits() override { m_connection->WatchCommits(); }

    std::string TableProbeSql(const std::string& prefix) const override {
        return m_connection->TableProbeSql(prefix);
    }
    std::string TableColumnsSql(const std::string& prefix,
                                const std::string& table) const override {
        return m_connection->TableColumnsSql(prefix, table);
    }
    std::string InsertKeyClause() const override { return m_connection->InsertKeyClause(); }
    std::string NoCaseClause() const override { return m_connection->NoCaseClause(); }

    void Attach(const std::wstring& path, const CSecretText& password,
                const std::string& schema) override {
        m_connection->Attach(path, password, schema);
    }
    void Detach(const std::string& schema) override { m_connection->Detach(schema); }
    std::wstring SchemaFile(const std::string& schema) const override {
        return m_connection->SchemaFile(schema);
    }

private:
    // `sql` with the schema's tables named by it.
    std::string Qualified(const std::string& sql);

    std::shared_ptr<IDbConnection> m_connection;
    std::string m_schema;
    std::unique_ptr<IDbStatement> m_tables; // reads the names of the schema's tables
};

} // namespace intake
