/*
 * Copies rows out of a stepped statement into fixed-size cells, row after row in equal blocks,
 * with text bytes packed into blocks of their own that cells refer to by number and offset. Clear
 * sets the row width and must come before the first Append. Each Append takes the statement's
 * current row, so the caller steps in between. Cells and text views stay in place while rows are
 * added, until the next Clear.
 */
#include "platform/db/RowStore.h"

#include "intake/Statement.h"
#include "intake/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <sqlcipher/sqlite3.h>

namespace intake {

void CRowStore::Clear(size_t width) {
    if (width != m_width) {
        // The rows per block depend on the width, so blocks cut for another width cannot be used
        // again.
        m_blocks.clear();
    } else if (m_blocks.size() > 1) {
        m_blocks.resize(1); // a window store is cleared and refilled all the time
    }
    m_width = width;
    // A block holds 65536 / 16 = 4096 cells: 409 rows at width 10, and at least one row however
    // wide.
    m_blockRows = std::max<size_t>(1, kBlockBytes / sizeof(Cell) / std::max<size_t>(1, width));
    m_rows = 0;
    if (m_texts.size() > 1) {
        m_texts.resize(1);
    }
    m_textUsed = 0;
    m_textCapacity = m_texts.empty() ? 0 : m_firstCapacity;
}

CRowStore::Cell* CRowStore::NewRow() {
    const size_t block = m_rows / m_blockRows;
    // After a Clear that kept the first block, row 0 finds it here and nothing is allocated.
    if (block == m_blocks.size()) {
        m_blocks.push_back(std::make_unique_for_overwrite<Cell[]>(m_blockRows * m_width));
    }
    Cell* row = &m_blocks[block][(m_rows % m_blockRows) * m_width];
    ++m_rows;
    return row;
}

void CRowStore::Store(Cell& cell, void* handle, int column) {
    // The column's value read where it lies, each part with one call.
    sqlite3_value* value = sqlite3_column_value(static_cast<sqlite3_stmt*>(handle), column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        cell = {static_cast<uint64_t>(sqlite3_value_int64(value)), 0, Type::Integer};
        return;
    case SQLITE_FLOAT:
        cell = {std::bit_cast<uint64_t>(sqlite3_value_double(value)), 0, Type::Real};
        return;
    case SQLITE_NULL:
        cell = {0, 0, Type::Null};
        return;
    default: {
        // Texts, and blobs read as texts.
        const auto* text = sqlite3_value_text(value);
        // Asked after the text, because that call may convert the value and the count must be of
        // the converted bytes.
        const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
        if (size == 0) {
            cell = {0, 0, Type::Text};
            return;
        }
        // A text is never split: one that does not fit starts a new block, of exactly its own size
        // if it exceeds kTextBlock.
        if (m_textUsed + size > m_textCapacity) {
            m_textCapacity = std::max(size, kTextBlock);
            m_texts.push_back(std::make_unique_for_overwrite<char[]>(m_textCapacity));
            m_textUsed = 0;
            if (m_texts.size() == 1) {
                m_firstCapacity = m_textCapacity;
            }
        }
        std::memcpy(m_texts.back().get() + m_textUsed, text, size);
        // Block number above, byte offset below: offset 100 of the third block is (2 << 32) | 100,
        // which Text() takes apart.
        const uint64_t where = (static_cast<uint64_t>(m_texts.size() - 1) << 32) | m_textUsed;
        m_textUsed += size;
        cell = {where, static_cast<uint32_t>(size), Type::Text};
        return;
    }
    }
}

// `count` must not exceed the width given to Clear, as the cells are written without a check.
void CRowStore::Append(CStatement& statement, int first, size_t count) {
    Cell* row = NewRow();
    for (size_t c = 0; c < count; ++c) {
        Store(row[c], statement.Handle(), first + static_cast<int>(c));
    }
}

void CRowStore::Append(CStatement& statement, const std::vector<int>& columnOf) {
    Cell* row = NewRow();
    for (size_t c = 0; c < columnOf.size(); ++c) {
        Store(row[c], statement.Handle(), columnOf[c]);
    }
}

std::string_view CRowStore::Text(const Cell& cell) const {
    if (cell.size == 0) {
        return {};
    }
    const char* block = m_texts[cell.bits >> 32].get();
    return {block + (cell.bits & 0xFFFFFFFFu), cell.size};
}

double CRowStore::Real(const Cell& cell) {
    return std::bit_cast<double>(cell.bits);
}

CDbValue CRowStore::Value(const Cell& cell) const {
    switch (cell.type) {
    case Type::Integer:
        return Integer(cell);
    case Type::Real:
        return Real(cell);
    case Type::Text:
        return FromUtf8(Text(cell));
    case Type::Null:
        break;
    }
    return std::monostate{};
}

} // namespace intake
