#include "platform/db/RowStore.h"

#include "intake/Statement.h"
#include "intake/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace intake {

CRowStore::~CRowStore() {
    GiveBack(m_blocks, 0);
    GiveBack(m_texts, 0);
}

void CRowStore::UseStorage(std::shared_ptr<CListingStorage> storage) {
    GiveBack(m_blocks, 0);
    GiveBack(m_texts, 0);
    m_cells.clear();
    m_storage = std::move(storage);
    Clear(m_width);
}

void CRowStore::GiveBack(std::vector<Block>& blocks, size_t keep) {
    while (blocks.size() > keep) {
        if (blocks.back().bytes == CListingStorage::kBlockBytes) {
            m_storage->Give(std::move(blocks.back().data));
        }
        blocks.pop_back();
    }
}

CRowStore::Block CRowStore::NewBlock(size_t bytes) {
    if (bytes > CListingStorage::kBlockBytes) {
        return {std::make_unique_for_overwrite<std::byte[]>(bytes), bytes};
    }
    if (!m_storage) {
        m_storage = std::make_shared<CListingStorage>();
    }
    return {m_storage->Take(), CListingStorage::kBlockBytes};
}

void CRowStore::Clear(size_t width) {
    const size_t rowBytes = sizeof(Cell) * std::max<size_t>(1, width);
    const size_t blockRows = std::max<size_t>(1, CListingStorage::kBlockBytes / rowBytes);
    // A window store is cleared and refilled all the time: it keeps its first blocks.
    const bool fits = !m_blocks.empty() && m_blocks.front().bytes >= blockRows * rowBytes;
    GiveBack(m_blocks, fits ? 1 : 0);
    m_cells.resize(m_blocks.size());
    GiveBack(m_texts, 1);
    m_width = width;
    m_blockRows = blockRows;
    m_next = m_end = nullptr;
    m_lastRows = 0;
    m_rows = 0;
    m_text = m_texts.empty() ? nullptr : reinterpret_cast<char*>(m_texts.front().data.get());
    m_textUsed = 0;
    m_textCapacity = m_texts.empty() ? 0 : m_texts.front().bytes;
}

const CRowStore::Cell* CRowStore::FindRow(size_t row) const {
    const size_t block = row / m_blockRows;
    m_lastFirst = block * m_blockRows;
    m_lastBlock = m_cells[block];
    m_lastRows = m_blockRows;
    return m_lastBlock + (row - m_lastFirst) * m_width;
}

void CRowStore::NextBlock() {
    const size_t block = m_rows / m_blockRows;
    if (block == m_blocks.size()) {
        m_blocks.push_back(NewBlock(m_blockRows * m_width * sizeof(Cell)));
        m_cells.push_back(reinterpret_cast<Cell*>(m_blocks.back().data.get()));
    }
    m_next = m_cells[block];
    m_end = m_next + m_blockRows * m_width;
}

char* CRowStore::NewTextBlock(size_t size) {
    m_texts.push_back(NewBlock(std::max(size, CListingStorage::kBlockBytes)));
    m_textCapacity = m_texts.back().bytes;
    m_textUsed = 0;
    m_text = reinterpret_cast<char*>(m_texts.back().data.get());
    return m_text;
}

void IDbStatement::AppendRow(const int* columns, size_t count, CRowStore& store) const {
    store.AppendRead(*this, columns, count);
}

void CRowStore::AppendRead(const IDbStatement& statement, const int* columns, size_t count) {
    // The row's values as the driver holds them, with one call, then copied in.
    m_read.resize(std::max(m_read.size(), count));
    statement.ReadCells(columns, count, m_read.data());
    Cell* row = NewRow();
    for (size_t c = 0; c < count; ++c) {
        const CDbCell& value = m_read[c];
        Cell& cell = row[c];
        switch (value.type) {
        case CDbType::Integer:
            cell = {static_cast<uint64_t>(value.integer), 0, Type::Integer};
            break;
        case CDbType::Real:
            cell = {std::bit_cast<uint64_t>(value.real), 0, Type::Real};
            break;
        case CDbType::Null:
            cell = {0, 0, Type::Null};
            break;
        case CDbType::Text:
        case CDbType::Blob:
            // Texts, and blobs read as texts.
            PutText(cell, value.text);
            break;
        }
    }
}

void CRowStore::Append(CStatement& statement, int first, size_t count) {
    if (m_span.size() != count || (count > 0 && m_span.front() != first)) {
        m_span.resize(count);
        for (size_t c = 0; c < count; ++c) {
            m_span[c] = first + static_cast<int>(c);
        }
    }
    statement.Handle()->AppendRow(m_span.data(), count, *this);
}

const CRowStore::Cell* CRowStore::Append(CStatement& statement, const std::vector<int>& columnOf) {
    statement.Handle()->AppendRow(columnOf.data(), columnOf.size(), *this);
    return m_next - m_width;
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
