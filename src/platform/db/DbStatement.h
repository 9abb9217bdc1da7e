#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace intake {

class CRowStore;

// The type of a result value as the engine gave it.
enum class CDbType : uint8_t { Null, Integer, Real, Text, Blob };

// One result value of the current row, as the engine holds it: valid until the statement steps,
// resets or goes. Texts (and blobs) are UTF-8 bytes.
struct CDbCell {
    CDbType type = CDbType::Null;
    int64_t integer = 0;
    double real = 0;
    std::string_view text;
};

// A prepared statement of one engine: what CStatement needs of a driver. Parameters are
// numbered from 1, columns from 0. Every engine failure raises CDbError.
class IDbStatement {
public:
    virtual ~IDbStatement() = default;

    virtual void BindNull(int index) = 0;
    virtual void BindInt64(int index, int64_t value) = 0;
    virtual void BindDouble(int index, double value) = 0;
    virtual void BindText(int index, std::string_view utf8) = 0;
    virtual void BindBlob(int index, const void* data, size_t size) = 0;
    // The number of the parameter written `name` (":x", "@x" or "$x"), 0 when the text has none.
    virtual int ParameterIndex(const std::string& name) const = 0;

    // True while a row is available; the statement is reset after a failure.
    virtual bool Step() = 0;
    // Back to before the first step, every parameter unbound.
    virtual void Reset() = 0;

    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int column) const = 0;
    virtual CDbType ColumnType(int column) const = 0;
    virtual int64_t ColumnInt64(int column) const = 0;
    virtual double ColumnDouble(int column) const = 0;
    virtual std::string_view ColumnText(int column) const = 0;
    // The table and column a result column reads, empty for an expression.
    virtual std::string ColumnTable(int column) const = 0;
    virtual std::string ColumnOrigin(int column) const = 0;
    // The current row's columns columns[0..count) into cells: one call a row, so that a walk
    // pays the driver's dispatch once per row, not once per value.
    virtual void ReadCells(const int* columns, size_t count, CDbCell* cells) const = 0;
    // The same columns appended to `store` as its next row. By default through ReadCells; a
    // driver may write the store's cells itself and save the copy between the two.
    virtual void AppendRow(const int* columns, size_t count, CRowStore& store) const;
};

} // namespace intake
