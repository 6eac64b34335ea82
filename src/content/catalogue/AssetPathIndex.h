#pragma once
// The address index of a manifest: path → position in its asset array. Open addressing over
// one flat array of (position, hash) slots keeps it at a few bytes per asset; the paths
// themselves stay in the assets, so nothing is copied.
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"

namespace content {

class AssetPathIndex {
public:
    static constexpr uint32_t npos = UINT32_MAX;

    void clear();
    void reserve(size_t count);
    // Maps the path of `assets[position]` to `position`, replacing an earlier mapping.
    void insert(uint32_t position, const std::vector<ManifestAsset>& assets);
    uint32_t find(std::string_view path, const std::vector<ManifestAsset>& assets) const;
    // The same with the keyed hash the caller already has (the index keeps its low 32 bits).
    uint32_t find(const HashedPath& path, const std::vector<ManifestAsset>& assets) const;
    size_t size() const { return count_; }

private:
    struct Slot {
        uint32_t positionPlusOne;  // 0: empty
        uint32_t hash;
    };

    void rehash(size_t capacity);
    size_t slotOf(std::string_view path, uint32_t hash, const std::vector<ManifestAsset>& assets) const;

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace content
