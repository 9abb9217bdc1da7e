#pragma once

#include "intake/Statement.h"
#include "platform/db/DbStatement.h"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace intake {

struct CFileTextRun;
class CFileTextGate;

// A statement of the file engine, finalized with the object. The file-text form compiles and
// steps its text under the connection's gate (FileTextGuard.h): one statement that only reads,
// or a refusal naming the query and the file before anything of it has run.
class CSqliteStatement final : public IDbStatement {
public:
    CSqliteStatement(sqlite3* db, const std::string& sql);
    CSqliteStatement(sqlite3* db, std::shared_ptr<CFileTextGate> gate, const std::string& sql,
                     const CFileTextOrigin& origin, const std::string& schema);
    ~CSqliteStatement() override;
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    void BindNull(int index) override;
    void BindInt64(int index, int64_t value) override;
    void BindDouble(int index, double value) override;
    void BindText(int index, std::string_view utf8) override;
    void BindBlob(int index, const void* data, size_t size) override;
    int ParameterIndex(const std::string& name) const override;
    bool Step() override;
    void Reset() override;
    int ColumnCount() const override;
    std::string ColumnName(int column) const override;
    CDbType ColumnType(int column) const override;
    int64_t ColumnInt64(int column) const override;
    double ColumnDouble(int column) const override;
    std::string_view ColumnText(int column) const override;
    std::string ColumnTable(int column) const override;
    std::string ColumnOrigin(int column) const override;
    void ReadCells(const int* columns, size_t count, CDbCell* cells) const override;
    void AppendRow(const int* columns, size_t count, CRowStore& store) const override;

private:
    [[noreturn]] void Refuse(const std::wstring& why) const;
    void Check(int rc) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    CFileTextOrigin m_origin;
    std::unique_ptr<CFileTextRun> m_run;
    std::shared_ptr<CFileTextGate> m_gate;
};

// Raises CDbError with the connection's current error text and primary result code.
[[noreturn]] void ThrowSqliteError(sqlite3* db);

} // namespace intake
