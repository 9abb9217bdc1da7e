#pragma once

#include "intake/Database.h"
#include "platform/db/DbStatement.h"
#include "platform/db/ListingStorage.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace intake {

class CStatement;

// Rows of values as the engine gave them, compact: a cell of 16 bytes per value and the texts,
// still UTF-8, in large shared blocks. Rows are only appended; storage grows in blocks, so a
// large listing never copies what it already holds. The blocks come from, and go back to, the
// connection's listing storage.
class CRowStore {
public:
    enum class Type : uint8_t { Null, Integer, Real, Text };
    struct Cell {
        uint64_t bits; // the integer, the double's bits, or where the text lies
        uint32_t size; // bytes of a text
        Type type;
    };

    CRowStore() = default;
    CRowStore(const CRowStore&) = delete;
    CRowStore& operator=(const CRowStore&) = delete;
    ~CRowStore();

    // Where the blocks come from; a store without one keeps its own.
    void UseStorage(std::shared_ptr<CListingStorage> storage);
    // Empties the store for rows of `width` columns.
    void Clear(size_t width);
    size_t Rows() const { return m_rows; }

    // A new row's cells, for the caller to fill: `width` of them. Rows are only appended.
    Cell* NewRow() {
        if (m_next == m_end) {
            NextBlock();
        }
        Cell* row = m_next;
        m_next += m_width;
        ++m_rows;
        return row;
    }
    // A text cell, its bytes copied into the store's texts.
    void PutText(Cell& cell, std::string_view text) {
        const size_t size = text.size();
        if (size == 0) {
            cell = {0, 0, Type::Text};
            return;
        }
        if (m_textUsed + size > m_textCapacity) {
            NewTextBlock(size);
        }
        std::memcpy(m_text + m_textUsed, text.data(), size);
        cell = {(static_cast<uint64_t>(m_texts.size() - 1) << 32) | m_textUsed,
                static_cast<uint32_t>(size), Type::Text};
        m_textUsed += size;
    }
    // Appends the driver's values of a row (as ReadCells gives them).
    void AppendRead(const IDbStatement& statement, const int* columns, size_t count);

    // Appends the current row of `statement`: `count` columns from `first` on.
    void Append(CStatement& statement, int first, size_t count);
    // Appends the current row of `statement`, column c of the store from column columnOf[c];
    // gives the row's cells.
    const Cell* Append(CStatement& statement, const std::vector<int>& columnOf);

    const Cell& At(size_t row, size_t column) const { return Row(row)[column]; }
    // The cells of a row. A walk goes from row to row in one block, so the block of the last
    // row asked for is kept: the division that finds a block is made once per block.
    const Cell* Row(size_t row) const {
        const size_t inBlock = row - m_lastFirst;
        if (inBlock >= m_lastRows) {
            return FindRow(row);
        }
        return m_lastBlock + inBlock * m_width;
    }
    std::string_view Text(const Cell& cell) const {
        if (cell.size == 0) {
            return {};
        }
        const auto* block = reinterpret_cast<const char*>(m_texts[cell.bits >> 32].data.get());
        return {block + (cell.bits & 0xFFFFFFFFu), cell.size};
    }
    // The cell as a value, texts widened (for criteria).
    CDbValue Value(const Cell& cell) const;

    static int64_t Integer(const Cell& cell) { return static_cast<int64_t>(cell.bits); }
    static double Real(const Cell& cell) { return std::bit_cast<double>(cell.bits); }

private:
    struct Block {
        CListingStorage::Block data;
        size_t bytes; // the storage's size of block, or larger for a wide row or a long text
    };

    const Cell* FindRow(size_t row) const;
    void NextBlock();
    char* NewTextBlock(size_t size);
    Block NewBlock(size_t bytes);
    void GiveBack(std::vector<Block>& blocks, size_t keep);

    std::shared_ptr<CListingStorage> m_storage;
    size_t m_width = 0;
    size_t m_rows = 0;
    size_t m_blockRows = 1;         // rows of a block
    Cell* m_next = nullptr;         // where the next row goes in the last block
    Cell* m_end = nullptr;          // ... and where that block ends
    mutable size_t m_lastFirst = 0; // the first row of the block last read
    mutable size_t m_lastRows = 0;  // its rows; none until a row is read
    mutable const Cell* m_lastBlock = nullptr;
    std::vector<Block> m_blocks;
    std::vector<Cell*> m_cells; // the rows of each of m_blocks
    std::vector<Block> m_texts;
    char* m_text = nullptr;
    size_t m_textUsed = 0;       // bytes used of the last text block
    size_t m_textCapacity = 0;   // of the last text block
    std::vector<CDbCell> m_read; // a row as the driver gave it
    std::vector<int> m_span;     // the columns of the last Append(first, count)
};

} // namespace intake
