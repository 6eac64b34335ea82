/*
 * Runs each scene load as a request in two steps, Waiting and Loading, and keeps the lists that
 * relate the requests to one another. loadSceneAsync takes a pooled object, starts it and
 * registers it; onUpdate then waits for the handler, starts the engine's load and follows it to
 * the end. Later canRecycle, recycleAsync and recycling take an additive scene through its unload,
 * and onDispose removes the request from the shared state and returns it to the pool. All requests
 * share one SceneState, so a step of one can hold back or let go another.
 */
#include "content/scene/SceneRequest.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>

#include "content/ContentParts.h"
#include "content/asset/AssetReferences.h"
#include "content/catalogue/KeyedHash.h"
#include "content/config/Assets.h"
#include "content/scene/RuntimeSceneHandler.h"
#include "engine/log/Log.h"
#include "engine/scene/Scenes.h"

namespace content {
namespace {

using Requests = std::vector<std::shared_ptr<SceneRequest>>;

struct SceneState {
    Requests _additives;   // in load order
    Requests _unloading;   // unload running
    Requests _unActives;   // activation held back
    // Holds the latest request for each path; a newer load replaces an additive one here without
    // releasing it. Lookups pass a string_view without building a string.
    std::unordered_map<std::string, std::shared_ptr<SceneRequest>, KeyedStringHash, std::equal_to<>> _sceneWithPath;
    std::shared_ptr<SceneRequest> main;
    SceneRequest::HandlerFactory createHandler = [] { return std::make_shared<RuntimeSceneHandler>(); };
};

constinit engine::Owned<SceneState> owned{"the scene requests", "content::ContentRuntime"};
SceneState& state() { return owned.current(); }

bool contains(const Requests& list, const SceneRequest* request) {
    return std::any_of(list.begin(), list.end(), [request](const auto& held) { return held.get() == request; });
}

// Drops every match, because a request held back twice is in _unActives twice.
void eraseAll(Requests& list, const SceneRequest* request) {
    std::erase_if(list, [request](const auto& held) { return held.get() == request; });
}

constinit engine::Owned<ObjectPool<SceneRequest>> ownedPool{"the scene request pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::sceneRequests() { return owned.create(); }
engine::OwnedPart parts::sceneRequestPool() { return ownedPool.create(); }

SceneRequest::HandlerFactory& SceneRequest::createHandler() { return state().createHandler; }

ObjectPool<SceneRequest>& SceneRequest::pool() { return ownedPool.current(); }

std::shared_ptr<SceneRequest> SceneRequest::main() { return state().main; }
const std::vector<std::shared_ptr<SceneRequest>>& SceneRequest::additives() { return state()._additives; }
const std::vector<std::shared_ptr<SceneRequest>>& SceneRequest::unloading() { return state()._unloading; }
size_t SceneRequest::unActiveCount() { return state()._unActives.size(); }

std::shared_ptr<SceneRequest> SceneRequest::loadSceneAsync(std::string_view path, bool additive) {
    AssetRef manifestAsset;
    // An unknown address returns before anything is taken from the pool or another scene is
    // released.
    if (!Assets::tryGetAsset(path, manifestAsset)) return nullptr;
    auto& s = state();
    auto request = pool().take();
    request->resetForReuse();
    request->manifestAsset = std::move(manifestAsset);
    request->path = std::string(path);
    request->additive = additive;
    request->_step = EStep::Waiting;
    request->loadedScene = {};
    if (s.createHandler) request->handler = s.createHandler();
    // Covers both an empty factory and one that returns null, since onStart and onUpdate use the
    // handler without a check.
    if (!request->handler) request->handler = std::make_shared<RuntimeSceneHandler>();
    request->loadAsync();
    s._sceneWithPath[request->path] = request;
    if (additive) {
        s._additives.push_back(request);
        return request;
    }
    if (auto previous = std::exchange(s.main, request)) previous->release();
    // Taken out of the shared list first, so the loop does not depend on what a release does to
    // _additives. These requests then fail the list test in recycleAsync and start no unload of
    // their own.
    auto additives = std::move(s._additives);
    s._additives.clear();
    for (const auto& scene : additives) scene->release();
    return request;
}

std::shared_ptr<SceneRequest> SceneRequest::getSceneRequestWithPath(std::string_view path) {
    auto& registered = state()._sceneWithPath;
    auto found = registered.find(path);
    return found == registered.end() ? nullptr : found->second;
}

std::shared_ptr<SceneRequest> SceneRequest::unLoadSceneAsync(std::string_view path) {
    auto& registered = state()._sceneWithPath;
    auto found = registered.find(path);
    if (found == registered.end()) return nullptr;
    // Taken out before the erase destroys the map's entry. With the registration gone, a second
    // call for the path returns null instead of releasing the request twice.
    auto request = std::move(found->second);
    registered.erase(found);
    request->release();
    return request;
}

void SceneRequest::setAllowSceneActivation(bool allow) {
    _allowSceneActivation = allow;
    // Allowing activation does not take the request off this list: onUpdate empties the list as a
    // whole, and onDispose removes the single request.
    if (!allow) state()._unActives.push_back(std::static_pointer_cast<SceneRequest>(shared_from_this()));
    if (_loadAsync) _loadAsync->setAllowSceneActivation(allow);
}

engine::Scene SceneRequest::ownScene() const {
    if (_loadAsync && _loadAsync->isDone()) return _loadAsync->scene();
    return loadedScene;
}

engine::Scene SceneRequest::scene() const {
    // Two loads of one scene make two engine scenes with the same path: each request
    // answers with its own.
    engine::Scene own = ownScene();
    // With handle 0 the request has no scene of its own, and the search by path may find one that
    // another load made. Unloading therefore goes by ownScene.
    return own.handle() != 0 ? own : engine::Scenes::getSceneByPath(path);
}

ResultObject SceneRequest::resultObj() const { return ResultObject(scene()); }

void SceneRequest::onStart() {
    AssetReferences::retain(path, false);
    handler->onStart(*this);
}

void SceneRequest::onUpdate() {
    handler->update(*this);
    if (_step == EStep::Waiting) {
        // Runs at each waiting update, so held scenes are let go even before this request's own
        // bundles are ready.
        if (_allowSceneActivation) {
            // The engine finishes loads in order: held ones go first.
            auto held = std::move(state()._unActives);
            state()._unActives.clear();
            for (const auto& request : held) request->setAllowSceneActivation(true);
        }
        if (!handler->isReady(*this)) return;
        _loadAsync = handler->loadSceneAsync(*this);
        if (!_loadAsync) {
            setResult(EResult::Failed, "_loadAsync is null");
            return;
        }
        // The flag may have been set before the operation existed, so it is passed on now.
        _loadAsync->setAllowSceneActivation(_allowSceneActivation);
        _step = EStep::Loading;
        return;
    }
    const float rate = handler->progressRate();
    // The engine's load fills the part above the bundles' share: at a rate of 0.5, engine progress
    // 0.9 gives 0.9 * 0.5 + 0.5 = 0.95.
    progress = _loadAsync->progress() * rate + (1 - rate);
    // A held load stops at 0.9, so waiting for isDone alone would leave the request unfinished.
    if (_loadAsync->isDone() || (!_loadAsync->allowSceneActivation() && _loadAsync->progress() >= 0.9f))
        setResult(EResult::Success);
}

void SceneRequest::onWaitForCompletion() { handler->waitForCompletion(*this); }

// Asking has an effect: a held scene is allowed to activate here, and the answer stays false until
// its load is done. An entry in _unloading also gives false, which keeps unloads to one at a time.
bool SceneRequest::canRecycle() {
    if (!isDone()) return false;
    const auto& mainScene = state().main;
    if (mainScene && !mainScene->isDone()) return false;
    if (!_allowSceneActivation) setAllowSceneActivation(true);
    return (!_loadAsync || _loadAsync->isDone()) && state()._unloading.empty();
}

void SceneRequest::recycleAsync() {
    auto& s = state();
    if (!additive || !contains(s._additives, this)) return;
    // Only the scene this request made: another load of the same path (or a failed load
    // of it) must not unload someone else's scene.
    engine::Scene loaded = ownScene();
    if (!loaded.isValid()) return;
    _unloadAsync = engine::Scenes::unloadSceneAsync(loaded);
    if (_unloadAsync) s._unloading.push_back(std::static_pointer_cast<SceneRequest>(shared_from_this()));
}

bool SceneRequest::recycling() {
    if (!_unloadAsync) return false;
    if ((_loadAsync && !_loadAsync->isDone()) || !_unloadAsync->isDone()) return true;
    // Leaving the list lets canRecycle pass for the next scene.
    eraseAll(state()._unloading, this);
    return false;
}

void SceneRequest::onDispose() {
    // Keeps the object alive while the lists and the map below drop their pointers to it.
    auto self = std::static_pointer_cast<SceneRequest>(shared_from_this());
    auto& s = state();
    AssetReferences::release(path, false);
    // Has to come before _loadAsync is reset, or a held engine load would not be told to go on. It
    // also sets the flag back to true for the object's next use, as loadSceneAsync does not set
    // it.
    setAllowSceneActivation(true);
    _loadAsync.reset();
    _unloadAsync.reset();
    if (additive) eraseAll(s._additives, this);
    // A later load of the same path may have taken the registration: it stays.
    if (auto found = s._sceneWithPath.find(path); found != s._sceneWithPath.end() && found->second == self)
        s._sceneWithPath.erase(found);
    // Nothing process-wide may keep pointing at an object that goes back to the pool.
    if (s.main == self) s.main.reset();
    eraseAll(s._unActives, this);
    eraseAll(s._unloading, this);
    pool().put(self);
    _step = EStep::Waiting;
    if (auto disposedHandler = std::move(handler)) disposedHandler->release(*this);
    // Run from a local list, so an action that adds another to unLoadedAction does not disturb the
    // loop.
    auto actions = std::move(unLoadedAction);
    unLoadedAction.clear();
    for (const auto& action : actions) {
        if (!action) continue;
        // One faulty listener must not keep the others from hearing of the unload.
        engine::Log::guarded([&] { action(*this); }, "unknown exception in an unloaded action");
    }
    manifestAsset.reset();
    loadedScene = {};
}

}  // namespace content
