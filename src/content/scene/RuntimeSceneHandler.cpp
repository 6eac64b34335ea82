/*
 * Waits for a scene's bundle set, then gives the engine the scene's name to load. onStart starts
 * the bundles, update moves them on and reports their share of the progress, and isReady tells
 * when the engine's load may begin. waitForCompletion goes through both stages in one blocking
 * call. The bundle set is held in _dependencies until release.
 */
#include "content/scene/RuntimeSceneHandler.h"

#include <utility>

#include "content/bundle/Dependencies.h"
#include "content/scene/SceneRequest.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"

namespace content {
namespace {

engine::LoadSceneMode modeOf(const SceneRequest& request) {
    return request.additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
}

}  // namespace

void RuntimeSceneHandler::onStart(SceneRequest& request) {
    _dependencies = Dependencies::loadAsync(request.manifestAsset);
}

void RuntimeSceneHandler::update(SceneRequest& request) {
    if (!_dependencies || _dependencies->isDone()) return;
    // Scaled to the bundles' share: bundles at 0.4 give 0.4 * 0.5 = 0.2. The value is read before
    // update() below, so it trails by one call.
    request.progress = _dependencies->progress() * progressRate();
    _dependencies->update();
}

void RuntimeSceneHandler::release(SceneRequest&) {
    // Moved out first, so _dependencies is null afterwards and a second release does nothing.
    if (auto dependencies = std::move(_dependencies)) dependencies->release();
}

std::shared_ptr<engine::AsyncOperation> RuntimeSceneHandler::loadSceneAsync(SceneRequest& request) {
    return engine::Scenes::loadSceneAsync(engine::sceneNameFromPath(request.path), modeOf(request));
}

bool RuntimeSceneHandler::isReady(SceneRequest&) { return !_dependencies || _dependencies->isDone(); }

void RuntimeSceneHandler::waitForCompletion(SceneRequest& request) {
    // A load the engine has already begun cannot be finished within this call (it
    // completes in a later frame); loading the scene a second time is worse.
    if (request._loadAsync) return;
    if (_dependencies) {
        _dependencies->waitForCompletion();
        std::shared_ptr<engine::AssetBundle> bundle;
        if (!_dependencies->checkResult(request, bundle)) return;
    }
    engine::Scene loaded;
    // loadScene returns only success or failure; the scene itself arrives through this event. The
    // listener writes to a local variable, so it has to be unsubscribed before the function
    // returns on either path.
    int subscription = engine::Scenes::sceneLoaded().subscribe(
        [&loaded](engine::Scene scene, engine::LoadSceneMode) { loaded = scene; });
    const bool ok = engine::Scenes::loadScene(engine::sceneNameFromPath(request.path), modeOf(request));
    engine::Scenes::sceneLoaded().unsubscribe(subscription);
    if (!ok) {
        request.setResult(Request::EResult::Failed, "scene is null");
        return;
    }
    request.loadedScene = loaded;
    request.setResult(Request::EResult::Success);
}

}  // namespace content
