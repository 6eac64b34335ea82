/*
 * Counts holders per asset address in a power-of-two table, so a mask can stand in for a modulo.
 * Every operation starts at an address's home slot and probes forward to a match or an empty slot.
 * Adding grows the table and removing closes gaps and may shrink it, which keeps empty slots
 * present and the probes finite.
 */
#include "content/asset/HeldAssets.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace content {

size_t HeldAssets::home(const engine::Asset* asset) const {
    // Fibonacci hashing: heap addresses differ mostly in their middle bits.
    const uint64_t mixed = reinterpret_cast<uintptr_t>(asset) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & (slots_.size() - 1);
}

size_t HeldAssets::slotOf(const engine::Asset* asset) const {
    const size_t mask = slots_.size() - 1;
    size_t i = home(asset);
    while (slots_[i].asset && slots_[i].asset != asset) i = (i + 1) & mask;
    return i;
}

void HeldAssets::add(const engine::Asset* asset) {
    if (!asset) return;
    size_t i = slotOf(asset);
    if (slots_[i].asset) {
        ++slots_[i].holders;
        return;
    }
    // Checked only for a new asset. With 16 slots and 8 assets held, a ninth gives 18 > 16 and
    // doubles the table, which makes the earlier index stale.
    if ((count_ + 1) * 2 > slots_.size()) {
        rebuild(slots_.size() * 2);
        i = slotOf(asset);
    }
    slots_[i] = Slot{asset, 1};
    ++count_;
}

void HeldAssets::remove(const engine::Asset* asset) {
    if (!asset) return;
    const size_t mask = slots_.size() - 1;
    size_t hole = slotOf(asset);
    if (!slots_[hole].asset || --slots_[hole].holders > 0) return;
    slots_[hole] = Slot{};
    // Lookups stop at an empty slot, so a gap left inside a run would hide the entries behind it.
    for (size_t next = (hole + 1) & mask; slots_[next].asset; next = (next + 1) & mask) {
        const size_t at = home(slots_[next].asset);
        // An entry may move back into the hole only if its home is not after the hole
        // within the run (cyclically: home outside (hole, next]).
        const bool movable = hole <= next ? (at <= hole || at > next) : (at <= hole && at > next);
        if (!movable) continue;
        slots_[hole] = std::exchange(slots_[next], Slot{});
        hole = next;
    }
    --count_;
    // With 64 slots and 3 assets left, 48 < 64 shrinks the table to bit_ceil(16) = 16.
    if (slots_.size() > kMinSlots && count_ * 16 < slots_.size()) rebuild(std::bit_ceil(count_ * 4 + 4));
}

bool HeldAssets::contains(const engine::Asset* asset) const {
    return asset && slots_[slotOf(asset)].asset == asset;
}

void HeldAssets::rebuild(size_t capacity) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max(kMinSlots, capacity)));
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.asset) continue;
        size_t i = home(slot.asset);
        while (slots_[i].asset) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace content
