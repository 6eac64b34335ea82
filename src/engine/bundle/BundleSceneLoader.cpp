/*
 * Finds scenes in the open bundles and turns one into content that can be built. find resolves a
 * path or name to a SceneInfo; open looks the path up again, reads and decodes the whole entry,
 * and wraps the tree in a BundleSceneContent. The frame counter there only paces progress, as the
 * data is already in memory.
 */
#include "engine/bundle/BundleSceneLoader.h"

#include <algorithm>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetLoadOperation.h"
#include "engine/bundle/BundleServices.h"
#include "engine/bundle/ObjectTreeBuilder.h"
#include "engine/bundle/RecordCodec.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

class BundleSceneContent final : public SceneContent {
public:
    // framesToLoad must be at least 1, because progress divides by it; open makes sure of that.
    BundleSceneContent(ObjectTreeRecord tree, int framesToLoad) : tree_(std::move(tree)), framesToLoad_(framesToLoad) {}

    void advance() override { framesDone_ = std::min(framesDone_ + 1, framesToLoad_); }
    float progress() const override { return static_cast<float>(framesDone_) / static_cast<float>(framesToLoad_); }
    void finishNow() override { framesDone_ = framesToLoad_; }
    void build(Scene) override { buildSceneObjects(tree_); }

private:
    ObjectTreeRecord tree_;
    int framesToLoad_;
    int framesDone_ = 0;
};

struct SceneEntry {
    std::shared_ptr<AssetBundle> bundle;
    uint32_t index = 0;
};

std::optional<SceneEntry> findByPath(std::string_view path) {
    for (const auto& bundle : bundle_detail::openBundles())
        for (uint32_t index : bundle->toc().scenes())
            if (bundle->toc().entries()[index].name == path) return SceneEntry{bundle, index};
    return std::nullopt;
}

// Scenes in different bundles may share a name; the bundle opened first wins.
std::optional<SceneEntry> findByName(std::string_view name) {
    for (const auto& bundle : bundle_detail::openBundles())
        for (uint32_t index : bundle->toc().scenes())
            if (sceneNameFromPath(bundle->toc().entries()[index].name) == name) return SceneEntry{bundle, index};
    return std::nullopt;
}

}  // namespace

std::optional<SceneInfo> BundleSceneLoader::find(std::string_view nameOrPath) {
    auto found = findByPath(nameOrPath);
    // Names are tried only after no bundle has a matching path, so an exact path beats a name in
    // an earlier bundle.
    if (!found) found = findByName(nameOrPath);
    if (!found) return std::nullopt;
    std::string path(found->bundle->toc().entries()[found->index].name);
    return SceneInfo{path, sceneNameFromPath(path), -1};
}

std::unique_ptr<SceneContent> BundleSceneLoader::open(const SceneInfo& scene) {
    auto found = findByPath(scene.path);
    // The bundle may have been unloaded since find reported the scene.
    if (!found) return nullptr;
    auto& bundle = *found->bundle;
    std::string bytes;
    std::string error;
    if (!bundle.readEntry(found->index, bytes, error)) {
        Log::error(error);
        return nullptr;
    }
    ObjectTreeRecord tree;
    if (!decodeObjectTree(bytes, TreeShape::Scene, tree, error)) {
        Log::error(bundle.entryMessage(found->index, "is corrupt (" + error + ")"));
        return nullptr;
    }
    const uint64_t perFrame = AssetLoadOperation::bytesPerFrame();
    // Rounds up, so 2.5 MiB at 1 MiB a frame takes 3 frames. The lower bound gives even a tiny
    // scene one frame, and the cap on the next line keeps the count within int.
    const uint64_t frames = std::max<uint64_t>(1, (bytes.size() + perFrame - 1) / perFrame);
    return std::make_unique<BundleSceneContent>(std::move(tree), static_cast<int>(std::min<uint64_t>(frames, 1 << 20)));
}

}  // namespace engine
