#pragma once

#include "platform/db/DbConnection.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_file;

namespace intake {

class CFileTextGate;

// A connection of the file engine (SQLCipher): a database file opened shared and writable with
// the busy timeout, the engine limits and the file-text gate, keyed when a password is given.
class CSqliteConnection final : public IDbConnection {
public:
    // Opens `path`; a missing file is an error unless `create` is set.
    CSqliteConnection(const std::wstring& path, const CSecretText& password, bool create);
    ~CSqliteConnection() override;
    CSqliteConnection(const CSqliteConnection&) = delete;
    CSqliteConnection& operator=(const CSqliteConnection&) = delete;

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
    std::string NoCaseClause() const override;
    void Attach(const std::wstring& path, const CSecretText& password,
                const std::string& schema) override;
    void Detach(const std::string& schema) override;
    std::wstring SchemaFile(const std::string& schema) const override;

    // The engine's handle, for code that measures against the plain engine and for tests of
    // the engine's own settings; null once closed.
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::shared_ptr<CFileTextGate> m_gate;
    std::unique_ptr<IDbStatement> m_dataVersion;
    sqlite3_file* m_headerFile = nullptr; // lives with the handle, which the statements keep
};

} // namespace intake
