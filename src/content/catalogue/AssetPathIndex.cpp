/*
 * Maps asset paths to array positions by linear probing over a power-of-two slot array. Insertion
 * and lookup share one probe loop, which compares stored hashes first and then the path text in
 * the caller's array. Callers must therefore pass the same array, with indexed paths unchanged, on
 * every call.
 */
#include "content/catalogue/AssetPathIndex.h"

#include <bit>

#include "content/catalogue/KeyedHash.h"

namespace content {
namespace {

uint32_t hashOf(std::string_view path) { return static_cast<uint32_t>(keyedHash(path)); }

}  // namespace

void AssetPathIndex::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
}

void AssetPathIndex::reserve(size_t count) {
    // At most half full keeps probe runs short.
    size_t capacity = std::bit_ceil(count * 2 + 2);
    if (capacity > slots_.size()) rehash(capacity);
}

size_t AssetPathIndex::slotOf(std::string_view path, uint32_t hash, const std::vector<ManifestAsset>& assets) const {
    // The mask replaces a modulo, so the slot count must be a power of two and not zero.
    size_t mask = slots_.size() - 1;
    // Ends only because insertion keeps at least half the slots empty.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.positionPlusOne == 0) return i;
        if (slot.hash == hash && assets[slot.positionPlusOne - 1].path == path) return i;
    }
}

void AssetPathIndex::insert(uint32_t position, const std::vector<ManifestAsset>& assets) {
    // Grows before probing, so the first insert gets 4 slots and the third gets 16.
    if ((count_ + 1) * 2 > slots_.size()) rehash(std::bit_ceil((count_ + 1) * 4));
    std::string_view path = assets[position].path;
    uint32_t hash = hashOf(path);
    Slot& slot = slots_[slotOf(path, hash, assets)];
    if (slot.positionPlusOne == 0) ++count_;
    slot = Slot{position + 1, hash};
}

uint32_t AssetPathIndex::find(std::string_view path, const std::vector<ManifestAsset>& assets) const {
    return find(HashedPath(path), assets);
}

uint32_t AssetPathIndex::find(const HashedPath& path, const std::vector<ManifestAsset>& assets) const {
    // Also keeps an unallocated table away from the probe loop.
    if (count_ == 0) return npos;
    const Slot& slot = slots_[slotOf(path.text, static_cast<uint32_t>(path.hash), assets)];
    return slot.positionPlusOne == 0 ? npos : slot.positionPlusOne - 1;
}

void AssetPathIndex::rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{0, 0});
    size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.positionPlusOne == 0) continue;
        // The stored hash is enough to place a slot again, so no path is read.
        size_t i = slot.hash & mask;
        while (slots_[i].positionPlusOne != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace content
