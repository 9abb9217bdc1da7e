#include "RowCopy.h"

#include "intake/Statement.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace intake {

namespace {

// Bound values per statement: large enough that a round trip carries hundreds of rows, and
// below what libpq takes in one description of a statement's parameters (its messages of that
// kind end at 30 000 bytes, four a parameter).
constexpr int kValuesPerServerBatch = 4000;
// The file engine's connections allow 999 parameters a statement; its inserts cost no round trip.
constexpr int kValuesPerFileBatch = 999;
constexpr int kMostRowsPerBatch = 500;

std::string InsertOf(const std::string& head, int columns, int rows) {
    std::string sql = head + " VALUES ";
    int parameter = 0;
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? "(" : ", (";
        for (int c = 0; c < columns; ++c) {
            sql += (c == 0 ? ":v" : ", :v") + std::to_string(++parameter);
        }
        sql += ")";
    }
    return sql;
}

} // namespace

int64_t CopyRows(CDatabase& from, const std::string& select, CDatabase& to,
                 const std::string& insertHead) {
    CStatement reader(from.Handle(), select);
    const int columns = reader.ColumnCount();
    if (columns == 0) {
        throw CDbError(L"The rows to copy have no columns.");
    }
    const int batch =
        std::clamp((to.OnServer() ? kValuesPerServerBatch : kValuesPerFileBatch) / columns, 1,
                   kMostRowsPerBatch);
    std::unique_ptr<CStatement> full;
    std::vector<CDbValue> values;
    values.reserve(static_cast<size_t>(batch * columns));
    int64_t copied = 0;
    const auto flush = [&](bool whole) {
        const int rows = static_cast<int>(values.size()) / columns;
        if (rows == 0) {
            return;
        }
        std::unique_ptr<CStatement> last;
        if (whole && !full) {
            full = std::make_unique<CStatement>(to.Handle(), InsertOf(insertHead, columns, rows));
        } else if (!whole) {
            last = std::make_unique<CStatement>(to.Handle(), InsertOf(insertHead, columns, rows));
        }
        CStatement& insert = whole ? *full : *last;
        for (size_t i = 0; i < values.size(); ++i) {
            insert.Bind(static_cast<int>(i) + 1, values[i]);
        }
        insert.Step();
        insert.Reset();
        copied += rows;
        values.clear();
    };
    while (reader.Step()) {
        for (int c = 0; c < columns; ++c) {
            values.push_back(reader.Column(c));
        }
        if (static_cast<int>(values.size()) == batch * columns) {
            flush(true);
        }
    }
    flush(false);
    return copied;
}

} // namespace intake
