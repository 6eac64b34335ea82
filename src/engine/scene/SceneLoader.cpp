/*
 * Serves scenes from memory: `find` turns a name or path into a `SceneInfo`, and `open` turns that
 * into content which counts frames until it may be built. Progress is the share of the set frames
 * done, and the builder runs only in `build`.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>

namespace engine {
namespace {

class MemorySceneContent final : public SceneContent {
public:
    // A negative frame count becomes 0, which means ready at once.
    MemorySceneContent(MemorySceneLoader::Builder builder, int framesToLoad)
        : builder_(std::move(builder)), framesToLoad_(std::max(0, framesToLoad)) {}

    void advance() override { framesDone_ = std::min(framesDone_ + 1, framesToLoad_); }
    float progress() const override {
        // The zero case avoids a division by zero; with 4 frames set, one `advance` gives 0.25.
        return framesToLoad_ == 0 ? 1.0f : static_cast<float>(framesDone_) / static_cast<float>(framesToLoad_);
    }
    void finishNow() override { framesDone_ = framesToLoad_; }
    void build(Scene scene) override {
        if (builder_) builder_(scene);
    }

private:
    MemorySceneLoader::Builder builder_;
    int framesToLoad_;
    int framesDone_ = 0;
};

}  // namespace

std::string sceneNameFromPath(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    // Only the last extension goes, so "a.b.scene" gives "a.b", and a leading dot is kept, so
    // ".scene" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

void MemorySceneLoader::add(std::string path, Builder builder, int framesToLoad, int buildIndex) {
    // Adding a path again replaces its entry.
    scenes_[std::move(path)] = Entry{std::move(builder), framesToLoad, buildIndex};
}

bool MemorySceneLoader::remove(std::string_view path) {
    auto it = scenes_.find(path);
    if (it == scenes_.end()) return false;
    scenes_.erase(it);
    return true;
}

std::optional<SceneInfo> MemorySceneLoader::find(std::string_view nameOrPath) {
    auto it = scenes_.find(nameOrPath);
    // The map is sorted by path, so among equal names the first path wins: "A/Forest.scene" before
    // "B/Forest.scene".
    if (it == scenes_.end())
        it = std::find_if(scenes_.begin(), scenes_.end(),
                          [&](const auto& entry) { return sceneNameFromPath(entry.first) == nameOrPath; });
    if (it == scenes_.end()) return std::nullopt;
    return SceneInfo{it->first, sceneNameFromPath(it->first), it->second.buildIndex};
}

std::unique_ptr<SceneContent> MemorySceneLoader::open(const SceneInfo& scene) {
    auto it = scenes_.find(scene.path);
    if (it == scenes_.end()) return nullptr;
    // The content takes its own copy of the builder, so removing the entry later does not affect a
    // load under way.
    return std::make_unique<MemorySceneContent>(it->second.builder, it->second.framesToLoad);
}

}  // namespace engine
