#pragma once
// How many live asset requests hold each loaded asset, so that the recycle bin can tell
// at once whether an asset due for unloading was loaded again meanwhile. One flat array
// of (asset, count) slots with linear probing, half full at most; removing the last count
// shifts the run back instead of leaving a marker. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Asset;
}

namespace content {

class HeldAssets {
public:
    void add(const engine::Asset* asset);
    // Takes back one add() of `asset`.
    void remove(const engine::Asset* asset);
    bool contains(const engine::Asset* asset) const;
    size_t size() const { return count_; }

private:
    struct Slot {
        const engine::Asset* asset = nullptr;  // null: empty
        uint32_t holders = 0;
    };

    static constexpr size_t kMinSlots = 16;

    size_t home(const engine::Asset* asset) const;
    // The slot of `asset`, or of the empty slot that ends its run.
    size_t slotOf(const engine::Asset* asset) const;
    void rebuild(size_t capacity);

    std::vector<Slot> slots_ = std::vector<Slot>(kMinSlots);
    size_t count_ = 0;
};

}  // namespace content
