#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace intake {

// The blocks of a connection's listings, kept for its next listing when a set lets them go:
// memory the allocator would hand back to the system and the next set fault in again, page by
// page. It keeps at most kKeptBlocks (the storage of one large listing); more go back.
class CListingStorage {
public:
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kKeptBlocks = 512;           // 32 MiB
    static constexpr size_t kKeptKeys = 4 * 1024 * 1024; // 32 MiB

    using Block = std::unique_ptr<std::byte[]>;

    // A block of kBlockBytes, suitably aligned for any cell.
    Block Take();
    void Give(Block block);

    // An empty list of keys, with the room of the last one given back.
    std::vector<int64_t> TakeKeys();
    void GiveKeys(std::vector<int64_t> keys);

private:
    std::vector<Block> m_free;
    std::vector<int64_t> m_keys;
};

} // namespace intake
