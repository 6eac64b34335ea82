#pragma once
// The registry of live loading requests (or bundle sets) by path: one flat array of
// (hash, object) slots with linear probing. Each object carries its own path, which
// `KeyOf` reads, so the table copies no text and allocates nothing per entry; a lookup
// touches one run of adjacent slots and the object it finds. The hash is the keyed one of
// HashedPath, computed once by the caller.
//
// Half full at most, so that runs stay short; erasing shifts the run back instead of
// leaving markers. Main thread only.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "content/catalogue/KeyedHash.h"

namespace content {

template <class T, class KeyOf>
class PathTable {
public:
    // The object filed under `path`, or null.
    const std::shared_ptr<T>* find(const HashedPath& path) const {
        if (count_ == 0) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = path.hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.value) return nullptr;
            if (slot.hash == path.hash && KeyOf()(*slot.value) == path.text) return &slot.value;
        }
    }

    // Files `value` under its own path, whose hash is `hash`; the path must not be filed yet.
    void insert(uint64_t hash, std::shared_ptr<T> value) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].value) i = (i + 1) & mask;
        slots_[i] = Slot{hash, std::move(value)};
        ++count_;
    }

    // Removes the entry under `path` when it holds `expected`; true when it did.
    bool erase(const HashedPath& path, const T* expected) {
        if (count_ == 0) return false;
        const size_t mask = slots_.size() - 1;
        size_t i = path.hash & mask;
        for (;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.value) return false;
            if (slot.hash == path.hash && KeyOf()(*slot.value) == path.text) break;
        }
        if (slots_[i].value.get() != expected) return false;
        // The removed object may release others that leave this table: close the gap
        // first, drop the object afterwards.
        std::shared_ptr<T> removed = std::move(slots_[i].value);
        for (size_t hole = i, next = (i + 1) & mask; slots_[next].value; next = (next + 1) & mask) {
            const size_t home = slots_[next].hash & mask;
            // An entry may move back into the hole only if its home is not after the hole
            // within the run (cyclically: home outside (hole, next]).
            const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (!movable) continue;
            slots_[hole] = std::move(slots_[next]);
            hole = next;
        }
        --count_;
        // Shrinks as it empties, so that a walk over the slots stays in proportion to the
        // entries (and the sizes seen when it grows and shrinks are far apart).
        if (slots_.size() > kMinSlots && count_ * 16 < slots_.size()) rebuild(std::bit_ceil(count_ * 4 + 4));
        return true;
    }

    size_t size() const { return count_; }

    template <class Visit>
    void forEach(Visit&& visit) const {
        if (count_ == 0) return;
        for (const Slot& slot : slots_)
            if (slot.value) visit(*slot.value);
    }

private:
    struct Slot {
        uint64_t hash = 0;
        std::shared_ptr<T> value;  // null: empty
    };

    static constexpr size_t kMinSlots = 16;

    void grow() { rebuild(std::bit_ceil((count_ + 1) * 4)); }

    void rebuild(size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::vector<Slot>(std::max(kMinSlots, capacity));
        const size_t mask = slots_.size() - 1;
        for (Slot& slot : old) {
            if (!slot.value) continue;
            size_t i = slot.hash & mask;
            while (slots_[i].value) i = (i + 1) & mask;
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace content
