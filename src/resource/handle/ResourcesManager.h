#pragma once
// The one owner of handle releases. It watches the sign of every handle it made, in
// creation order, and once per frame releases the requests of the signs that have been
// marked (disposed of or finalized) in an earlier frame: one release per handle, on the
// main thread, never in the frame of the disposal.
//
// A label handle releases its label request once, whatever the number of assets in the
// label. Scene requests are never released here (scenes are unloaded only through the
// loader's unloadScene); the sign of a scene handle is simply dropped. A sign without a
// request (createAutoAssets) is never released and stays watched.
//
// The watch list belongs to resource::ResourceRuntime; the component only drives the pass. Marking costs a
// constant and the pass visits only marked signs, so many live handles cost nothing per
// frame. Main thread only.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "host/single/SingletonComponent.h"
#include "resource/handle/AutoRes.h"

namespace resource {

class ResourcesManager : public host::SingletonComponent<ResourcesManager> {
public:
    static constexpr const char* kTypeName = "ResourcesManager";
    const char* typeName() const override { return kTypeName; }

    // A live handle for `request`, its sign watched (the component is created on first use).
    static std::shared_ptr<AutoRes> createAutoAsset(std::shared_ptr<content::Request> request);
    // A handle whose sign has no request: the array is not kept.
    static std::shared_ptr<AutoRes> createAutoAssets(const std::vector<std::shared_ptr<engine::Object>>& assets);

    // One release of a loading request that is not a scene request; anything else is left.
    static void release(const std::shared_ptr<content::Request>& request);
    static void release(const std::shared_ptr<engine::Object>& object);

    // The release pass; the component runs it once per frame.
    static void runFrame();

    // Signs watched, and those of them marked and waiting for the pass.
    static size_t watchedCount();
    static size_t markedCount();

protected:
    void update() override { runFrame(); }

private:
    friend class AssetSign;
    static void noteMarked(AssetSign& sign);
    static bool isWatched(const AssetSign& sign);
    static std::shared_ptr<AutoRes> watch(std::shared_ptr<AssetSign> sign);
    static std::shared_ptr<AssetSign> unwatch(AssetSign& sign);
};

}  // namespace resource
