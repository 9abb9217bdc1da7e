#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace intake {

class CStatement;

// Rows of values as the engine gave them, compact: a cell of 16 bytes per value and the texts,
// still UTF-8, in large shared blocks. Rows are only appended; storage grows in blocks, so a
// large listing never copies what it already holds.
class CRowStore {
public:
    enum class Type : uint8_t { Null, Integer, Real, Text };
    struct Cell {
        uint64_t bits; // the integer, the double's bits, or where the text lies
        uint32_t size; // bytes of a text
        Type type;
    };

    // Empties the store for rows of `width` columns.
    void Clear(size_t width);
    size_t Rows() const { return m_rows; }

    // Appends the current row of `statement`: `count` columns from `first` on.
    void Append(CStatement& statement, int first, size_t count);
    // Appends the current row of `statement`, column c of the store from column columnOf[c].
    void Append(CStatement& statement, const std::vector<int>& columnOf);

    const Cell& At(size_t row, size_t column) const {
        return m_blocks[row / m_blockRows][(row % m_blockRows) * m_width + column];
    }
    std::string_view Text(const Cell& cell) const;
    // The cell as a value, texts widened (for criteria).
    CDbValue Value(const Cell& cell) const;

    static int64_t Integer(const Cell& cell) { return static_cast<int64_t>(cell.bits); }
    static double Real(const Cell& cell);

private:
    // Blocks stay below the allocator's threshold for mapping memory of its own, so that
    // storage freed by one set is taken again by the next without new pages.
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kTextBlock = 64 * 1024;

    Cell* NewRow();
    void Store(Cell& cell, void* statement, int column);

    size_t m_width = 0;
    size_t m_rows = 0;
    size_t m_blockRows = 1; // rows of a block
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_texts;
    size_t m_textUsed = 0;      // bytes used of the last text block
    size_t m_textCapacity = 0;  // of the last text block
    size_t m_firstCapacity = 0; // of the first, which a cleared store keeps
};

} // namespace intake
