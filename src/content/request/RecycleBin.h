#pragma once
// Delayed disposal of released loading requests, and unloading of assets nobody uses.
//
// Once per frame (while enabled): queued assets are unloaded; then, only if no request is
// queued or in progress anywhere in the scheduler, the items that can be recycled begin
// recycling, and those whose recycling has ended are disposed of, one after another until
// the scheduler's time budget is spent. So unloading never competes with loading.
//
// The pass runs in the late update, after every frame update: the scheduler's pass of the
// same frame has run and the budget is measured from that frame's start.
#include <cstddef>
#include <functional>
#include <memory>

#include "content/request/IRecyclable.h"
#include "engine/core/Object.h"
#include "host/single/SingletonComponent.h"

namespace content {

class RecycleBin : public host::ContentSingletonComponent<RecycleBin> {
public:
    static constexpr const char* kTypeName = "RecycleBin";
    const char* typeName() const override { return kTypeName; }

    // How engine assets are let go: by default the engine's Resources (objects that are not
    // engine assets are only dropped). Tests install their own.
    struct AssetUnloader {
        std::function<void(const std::shared_ptr<engine::Object>&)> unloadAsset;
        std::function<void()> unloadUnusedAssets;  // once after a batch of unloads
    };
    static void setAssetUnloader(AssetUnloader unloader);

    // Switches the per-frame pass on (the single instance is created on first use).
    static void enable();

    // Appends (no check for duplicates).
    static void recycleAsync(std::shared_ptr<IRecyclable> recyclable);
    // Withdraws the first occurrence from the waiting and from the recycling list.
    static void cancelRecycle(const IRecyclable* recyclable);
    static void unLoadAsset(std::shared_ptr<engine::Object> asset);

    static size_t recyclableCount();   // waiting to begin recycling
    static size_t progressingCount();  // recycling begun, not yet disposed of
    static size_t unUsedAssetCount();

    // One frame's pass; the component runs it once per frame.
    static void runFrame();

protected:
    void lateUpdate() override { runFrame(); }
};

}  // namespace content
