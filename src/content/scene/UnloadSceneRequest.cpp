#include "content/scene/UnloadSceneRequest.h"

#include <utility>

#include "content/ContentParts.h"
#include "content/request/ActionRequest.h"
#include "content/scene/SceneRequest.h"

namespace content {
namespace {

struct UnloadState {
    UnloadSceneRequest::HandlerFactory createHandler = [] { return std::make_shared<RuntimeUnloadSceneHandler>(); };
};

constinit engine::Owned<UnloadState> owned{"the scene unloads", "content::ContentRuntime"};
constinit engine::Owned<ObjectPool<UnloadSceneRequest>> ownedPool{"the scene unload pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::sceneUnloads() { return owned.create(); }
engine::OwnedPart parts::sceneUnloadPool() { return ownedPool.create(); }

UnloadSceneRequest::HandlerFactory& UnloadSceneRequest::createHandler() { return owned.current().createHandler; }

ObjectPool<UnloadSceneRequest>& UnloadSceneRequest::pool() { return ownedPool.current(); }

std::shared_ptr<UnloadSceneRequest> UnloadSceneRequest::unLoadSceneAsync(std::string_view path) {
    auto request = pool().take();
    request->resetForReuse();
    request->path = std::string(path);
    request->sceneUnloaded = false;
    request->handler.reset();
    if (const auto& make = createHandler()) request->handler = make();
    if (!request->handler) request->handler = std::make_shared<RuntimeUnloadSceneHandler>();
    request->sceneRequest = SceneRequest::getSceneRequestWithPath(path);
    // Started from the scheduler's next pass like any sent request, but kept out of the
    // scheduler's queues while it waits: a request in progress holds the recycle bin back,
    // and the bin is what unloads the scene. Once done it is sent, so that the scheduler
    // completes it (callbacks, pool).
    ActionRequest::callAsync([request] {
        request->start();
        if (request->isDone()) request->sendRequest();
    });
    return request;
}

void UnloadSceneRequest::onStart() { handler->onStart(*this); }

void UnloadSceneRequest::onUpdate() { handler->onUpdate(*this); }

void UnloadSceneRequest::onComplete() {
    sceneRequest.reset();
    pool().put(std::static_pointer_cast<UnloadSceneRequest>(shared_from_this()));
}

void RuntimeUnloadSceneHandler::onStart(UnloadSceneRequest& request) {
    if (!request.sceneRequest) {
        request.setResult(Request::EResult::Failed);
        return;
    }
    // Scene request objects are pooled: the moment this one is disposed of is what counts,
    // not whether the object has a load operation later (it may be loading another scene).
    std::weak_ptr<UnloadSceneRequest> waiting = std::static_pointer_cast<UnloadSceneRequest>(request.shared_from_this());
    request.sceneRequest->unLoadedAction.push_back([waiting](SceneRequest& disposed) {
        auto unload = waiting.lock();
        if (!unload || unload->isDone() || unload->sceneRequest.get() != &disposed) return;
        unload->sceneUnloaded = true;
        unload->handler->onUpdate(*unload);
        if (unload->isDone()) unload->sendRequest();
    });
    request.sceneRequest->release();
}

void RuntimeUnloadSceneHandler::onUpdate(UnloadSceneRequest& request) {
    if (request.isDone()) return;
    if (!request.sceneRequest || request.sceneUnloaded) request.setResult(Request::EResult::Success);
}

}  // namespace content
