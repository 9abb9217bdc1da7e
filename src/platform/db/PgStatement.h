#pragma once

#include "platform/db/DbStatement.h"
#include "platform/db/PgPlaceholders.h"

#include <memory>
#include <string>
#include <vector>

struct pg_result;

namespace intake {

struct CPgSession;
struct CPgPrepared;

// A statement prepared on the server under a name of its connection, kept prepared with the
// connection for every statement of the same text. The first step runs it with the bound parameters
// and takes its whole result; the steps walk that result's rows. Results come in binary where every
// column is of a type decoded here (integers, booleans as 0/1, floating point, texts, bytea),
// else as text.
class CPgStatement final : public IDbStatement {
public:
    CPgStatement(std::shared_ptr<CPgSession> session, const std::string& sql);
    ~CPgStatement() override;
    CPgStatement(const CPgStatement&) = delete;
    CPgStatement& operator=(const CPgStatement&) = delete;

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

private:
    struct Parameter {
        std::string value;
        bool null = true;
        bool binary = false;
    };

    Parameter& At(int index);
    void Run();
    CDbCell Cell(int column) const;

    std::shared_ptr<CPgSession> m_session;
    CPgPlaceholders m_text;
    std::shared_ptr<const CPgPrepared> m_prepared; // the connection's, shared with its others
    std::vector<Parameter> m_params;
    pg_result* m_result = nullptr;
    int m_rows = 0;
    int m_row = -1; // before the first step: -1; the result is taken at the first step
    bool m_ran = false;
    mutable std::string m_number; // a number asked for as a text
};

} // namespace intake
