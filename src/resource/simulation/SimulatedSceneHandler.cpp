/*
 * Loads scenes from their source files through the engine's ordinary scene calls. For each load,
 * withSceneOf registers a loader that knows just the requested address; the engine finds the scene
 * there, open compiles it, and the resulting content builds the objects. loadSceneAsync returns
 * the engine's operation, while waitForCompletion loads at once and sets the request's result
 * itself.
 */
#include "resource/simulation/SimulatedSceneHandler.h"

#include <utility>

#include "content/config/ContentLog.h"
#include "content/scene/SceneRequest.h"
#include "engine/bundle/ObjectTreeBuilder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "resource/simulation/SimulatedCompiler.h"

namespace resource {
namespace {

// The tree is already compiled when this is made, so there is nothing left to read: one advance,
// or finishNow, takes the progress from 0 to 1. It owns the tree and therefore does not need the
// loader that opened it.
class SourceSceneContent final : public engine::SceneContent {
public:
    explicit SourceSceneContent(engine::ObjectTreeRecord tree) : tree_(std::move(tree)) {}
    void advance() override { read_ = true; }
    float progress() const override { return read_ ? 1.0f : 0.0f; }
    void finishNow() override { read_ = true; }
    void build(engine::Scene) override { engine::buildSceneObjects(tree_); }

private:
    engine::ObjectTreeRecord tree_;
    bool read_ = false;
};

// Knows the one scene being asked for, by its exact address: the engine opens the content
// within the load call, so the loader is added for that call only and no name lookup of
// the game ever reaches it.
class SourceSceneLoader final : public engine::SceneLoader {
public:
    explicit SourceSceneLoader(std::string address) : address_(std::move(address)) {}

    std::optional<engine::SceneInfo> find(std::string_view nameOrPath) override {
        if (nameOrPath != address_) return std::nullopt;
        return engine::SceneInfo{address_, engine::sceneNameFromPath(address_), -1};
    }

    std::unique_ptr<engine::SceneContent> open(const engine::SceneInfo& scene) override {
        SimulatedScene compiled = compileSimulatedScene(scene.path);
        // The cause is logged here because the null returned to the engine carries no text.
        if (!compiled.ok) {
            content::contentLog(engine::LogSeverity::Error, compiled.error);
            return nullptr;
        }
        return std::make_unique<SourceSceneContent>(std::move(compiled.tree));
    }

private:
    std::string address_;
};

template <class Load>
auto withSceneOf(const std::string& address, Load load) {
    auto loader = std::make_shared<SourceSceneLoader>(address);
    // The loader has to be in place before load runs, and it is removed before the result is
    // returned, so it does not answer later lookups.
    engine::Scenes::addLoader(loader);
    auto result = load();
    engine::Scenes::removeLoader(loader);
    return result;
}

engine::LoadSceneMode modeOf(const content::SceneRequest& request) {
    return request.additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
}

}  // namespace

std::shared_ptr<engine::AsyncOperation> SimulatedSceneHandler::loadSceneAsync(content::SceneRequest& request) {
    return withSceneOf(request.path,
                       [&] { return engine::Scenes::loadSceneAsync(request.path, modeOf(request)); });
}

void SimulatedSceneHandler::waitForCompletion(content::SceneRequest& request) {
    // As with bundles: a load the engine has begun completes in a later frame.
    if (request._loadAsync) return;
    engine::Scene loaded;
    // Subscribed before the load, since the scene arrives through this event and loadScene's
    // result only tells success. The handler writes to a local variable, so it must be
    // unsubscribed before this method returns, on failure as well.
    int subscription = engine::Scenes::sceneLoaded().subscribe(
        [&loaded](engine::Scene scene, engine::LoadSceneMode) { loaded = scene; });
    const bool ok = withSceneOf(request.path, [&] { return engine::Scenes::loadScene(request.path, modeOf(request)); });
    engine::Scenes::sceneLoaded().unsubscribe(subscription);
    if (!ok) {
        request.setResult(content::Request::EResult::Failed, "scene is null");
        return;
    }
    request.loadedScene = loaded;
    request.setResult(content::Request::EResult::Success);
}

}  // namespace resource
