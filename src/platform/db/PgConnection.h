#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/ServerUri.h"

#include <memory>
#include <string>

namespace intake {

struct CPgSession;

// A connection of the server engine (libpq): the database a URI names, working in its schema
// (the search_path), texts in UTF-8. Statements are prepared on the server, named per
// connection, their parameters bound; their results decoded into the record layer's values.
class CPgConnection final : public IDbConnection {
public:
    explicit CPgConnection(const CServerUri& uri);
    ~CPgConnection() override;
    CPgConnection(const CPgConnection&) = delete;
    CPgConnection& operator=(const CPgConnection&) = delete;

    std::unique_ptr<IDbStatement> Prepare(const std::string& sql) override;
    std::unique_ptr<IDbStatement> PrepareFromFile(const std::string& sql,
                                                  const CFileTextOrigin& origin,
                                                  const std::string& schema) override;
    void Execute(const std::string& script) override;
    void Close() override;
    void Begin() override;
    void BeginWrite() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    int64_t LastInsertKey() const override;
    int64_t TotalChanges() const override;
    std::optional<CCommitMark> CommitMark() override;
    void WatchCommits() override;
    std::string TableProbeSql(const std::string& prefix) const override;
    std::string TableColumnsSql(const std::string& prefix, const std::string& table) const override;
    std::string InsertKeyClause() const override;
    std::string IdentityColumnsSql() const override;
    std::string IdentityFloorSql(const std::string& table,
                                 const std::string& column) const override;
    std::string NoCaseClause() const override;
    void Attach(const std::wstring& path, const CSecretText& password,
                const std::string& schema) override;
    void Detach(const std::string& schema) override;
    std::wstring SchemaFile(const std::string& schema) const override;

private:
    // Ends the write lock BeginWrite took, if any.
    void ReleaseWriteLock();

    std::shared_ptr<CPgSession> m_session;
    std::wstring m_shown;                     // the connection's address, as titles show it
    bool m_writeLock = false;                 // BeginWrite holds the database's write lock
    std::unique_ptr<IDbStatement> m_snapshot; // reads the server's snapshot, for CommitMark
};

} // namespace intake
