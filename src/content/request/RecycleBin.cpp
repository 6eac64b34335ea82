#include "content/request/RecycleBin.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "content/ContentParts.h"
#include "content/request/RequestScheduler.h"
#include "engine/bundle/Asset.h"
#include "engine/bundle/Resources.h"

namespace content {

// The bin's count of the places it holds an item in (see IRecyclable).
struct RecycleBinEntries {
    static uint32_t of(const IRecyclable& item) { return item.binEntries_; }
    static void add(IRecyclable& item) { ++item.binEntries_; }
    static void drop(IRecyclable& item) { --item.binEntries_; }
    static void forget(IRecyclable& item) { item.binEntries_ = 0; }
};

namespace {

using Recyclables = std::vector<std::shared_ptr<IRecyclable>>;

RecycleBin::AssetUnloader engineUnloader() {
    return {
        [](const std::shared_ptr<engine::Object>& object) {
            if (auto* asset = object ? object->asAsset() : nullptr)
                engine::Resources::unloadAsset(std::shared_ptr<engine::Asset>(object, asset));
        },
        [] { engine::Resources::unloadUnusedAssets(); },
    };
}

// Disposing of one request releases others (an asset its bundles, a label its members),
// which re-enters recycleAsync() and cancelRecycle() in the middle of a walk. Inside a
// walk a withdrawn item therefore leaves an empty slot instead of shifting the list under
// the walk; the slots are closed when the walk ends, and everything passes over them.
struct BinState {
    Recyclables _recyclables;
    Recyclables _progressing;
    // Filled in order and drained whole: a list whose storage is kept between frames.
    std::vector<std::shared_ptr<engine::Object>> unUsedAssets;
    RecycleBin::AssetUnloader unloader = engineUnloader();
    bool walking = false;

    BinState() = default;
    BinState(BinState&&) = default;
    BinState& operator=(BinState&&) = default;
    // An item kept elsewhere outlives the bin: it is in no bin any more.
    ~BinState() {
        for (auto* list : {&_recyclables, &_progressing})
            for (const auto& item : *list)
                if (item) RecycleBinEntries::forget(*item);
    }
};

constinit engine::Owned<BinState> owned{"the recycle bin", "content::ContentRuntime"};
BinState& state() { return owned.current(); }

void withdrawFirst(Recyclables& list, const IRecyclable* recyclable, bool walking) {
    if (RecycleBinEntries::of(*recyclable) == 0) return;
    auto found = std::find_if(list.begin(), list.end(),
                              [recyclable](const auto& item) { return item.get() == recyclable; });
    if (found == list.end()) return;
    RecycleBinEntries::drop(**found);
    if (walking)
        found->reset();
    else
        list.erase(found);
}

void closeSlots(Recyclables& list) { std::erase(list, nullptr); }

size_t countLive(const Recyclables& list) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& item) { return item != nullptr; }));
}

void unloadQueuedAssets(BinState& s) {
    if (s.unUsedAssets.empty()) return;
    // Taken out first: unloading may queue more, for the next frame.
    std::vector<std::shared_ptr<engine::Object>> assets;
    assets.swap(s.unUsedAssets);
    for (const auto& asset : assets)
        if (s.unloader.unloadAsset) s.unloader.unloadAsset(asset);
    if (s.unloader.unloadUnusedAssets) s.unloader.unloadUnusedAssets();
    assets.clear();
    if (s.unUsedAssets.empty()) s.unUsedAssets.swap(assets);
}

// Items appended during the walk are visited too (by index, up to the live size).
// An item is asked through its slot and moved out only when it leaves: the walks take no
// reference of their own to what stays.
void beginRecycling(BinState& s) {
    for (size_t i = 0; i < s._recyclables.size(); ++i) {
        if (!s._recyclables[i] || !s._recyclables[i]->canRecycle()) continue;
        auto item = std::move(s._recyclables[i]);
        if (!item) continue;  // withdrawn while it was asked
        item->recycleAsync();
        s._progressing.push_back(std::move(item));
    }
}

void disposeRecycled(BinState& s) {
    for (size_t i = 0; i < s._progressing.size(); ++i) {
        if (!s._progressing[i] || s._progressing[i]->recycling()) continue;
        auto item = std::move(s._progressing[i]);
        if (!item) continue;  // withdrawn while it was asked
        if (item->canRecycle()) {
            RecycleBinEntries::drop(*item);
            item->endRecycle();
        } else {
            // It can no longer be recycled (a scene whose main scene began loading): it
            // waits again instead of being dropped while still released.
            s._recyclables.push_back(std::move(item));
        }
        if (RequestScheduler::busy()) break;
    }
}

}  // namespace

engine::OwnedPart parts::recycleBin() { return owned.create(); }

void RecycleBin::setAssetUnloader(AssetUnloader unloader) { state().unloader = std::move(unloader); }

void RecycleBin::enable() { instance()->setEnabled(true); }

void RecycleBin::recycleAsync(std::shared_ptr<IRecyclable> recyclable) {
    if (!recyclable) return;
    RecycleBinEntries::add(*recyclable);
    state()._recyclables.push_back(std::move(recyclable));
}

void RecycleBin::cancelRecycle(const IRecyclable* recyclable) {
    if (!recyclable) return;
    auto& s = state();
    withdrawFirst(s._progressing, recyclable, s.walking);
    withdrawFirst(s._recyclables, recyclable, s.walking);
}

void RecycleBin::unLoadAsset(std::shared_ptr<engine::Object> asset) {
    state().unUsedAssets.push_back(std::move(asset));
}

size_t RecycleBin::recyclableCount() { return countLive(state()._recyclables); }
size_t RecycleBin::progressingCount() { return countLive(state()._progressing); }
size_t RecycleBin::unUsedAssetCount() { return state().unUsedAssets.size(); }

void RecycleBin::runFrame() {
    auto& s = state();
    unloadQueuedAssets(s);
    if (RequestScheduler::working()) return;
    // The lists are left whole even if a disposal throws (the engine logs it).
    struct Walk {
        BinState& s;
        explicit Walk(BinState& state) : s(state) { s.walking = true; }
        ~Walk() {
            s.walking = false;
            closeSlots(s._recyclables);
            closeSlots(s._progressing);
        }
    } walk(s);
    beginRecycling(s);
    disposeRecycled(s);
}

}  // namespace content
