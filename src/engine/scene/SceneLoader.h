#pragma once
// Where scene content comes from. `Scenes` asks its loaders, in the order they
// were added, for a scene by name or path, then reads the content over frames and builds
// it into a fresh scene: while a scene's content is built, GameObject::create places new
// objects in it, and they are woken (awake, onEnable) only once the whole scene is built.
// Bundles provide one loader; MemorySceneLoader serves tests and built-in scenes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Scene.h"

namespace engine {

struct SceneInfo {
    std::string path;
    std::string name;  // the file name of the path without its extension
    int buildIndex = -1;
};

// The file name of `path` without its extension: "Assets/Levels/Forest.scene" -> "Forest".
std::string sceneNameFromPath(std::string_view path);

// One scene's content being read.
class SceneContent {
public:
    virtual ~SceneContent() = default;
    // Called once per frame while the load runs.
    virtual void advance() {}
    // 0 to 1; 1 when everything is read and build() may run.
    virtual float progress() const = 0;
    // Synchronous loads: read the rest at once.
    virtual void finishNow() = 0;
    // Creates the scene's objects (into `scene`, which is the scene being built).
    virtual void build(Scene scene) = 0;
};

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual std::optional<SceneInfo> find(std::string_view nameOrPath) = 0;
    virtual std::unique_ptr<SceneContent> open(const SceneInfo& scene) = 0;
};

// Scenes registered by path with a builder function; each takes a set number of frames to
// read (0: ready at once).
class MemorySceneLoader final : public SceneLoader {
public:
    using Builder = std::function<void(Scene)>;

    void add(std::string path, Builder builder, int framesToLoad = 1, int buildIndex = -1);
    bool remove(std::string_view path);

    // By exact path, else by scene name.
    std::optional<SceneInfo> find(std::string_view nameOrPath) override;
    std::unique_ptr<SceneContent> open(const SceneInfo& scene) override;

private:
    struct Entry {
        Builder builder;
        int framesToLoad;
        int buildIndex;
    };
    std::map<std::string, Entry, std::less<>> scenes_;
};

}  // namespace engine
