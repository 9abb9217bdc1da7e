#include "platform/db/ListingStorage.h"

namespace intake {

CListingStorage::Block CListingStorage::Take() {
    if (m_free.empty()) {
        return std::make_unique_for_overwrite<std::byte[]>(kBlockBytes);
    }
    Block block = std::move(m_free.back());
    m_free.pop_back();
    return block;
}

void CListingStorage::Give(Block block) {
    if (m_free.size() < kKeptBlocks) {
        m_free.push_back(std::move(block));
    }
}

std::vector<int64_t> CListingStorage::TakeKeys() {
    std::vector<int64_t> keys = std::move(m_keys);
    m_keys = {};
    keys.clear();
    return keys;
}

void CListingStorage::GiveKeys(std::vector<int64_t> keys) {
    if (keys.capacity() > m_keys.capacity() && keys.capacity() <= kKeptKeys) {
        m_keys = std::move(keys);
    }
}

} // namespace intake
