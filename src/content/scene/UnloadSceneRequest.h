#pragma once
// Unloading a scene as a request of its own: releases the scene request registered for a
// path and completes once that request has been disposed of (its scene unloaded). Fails,
// with no message, when no scene request is registered for the path. Not shared; back to
// its pool on completion.
//
// While it waits for the scene it is not in the scheduler's queues: the recycle bin only
// disposes of requests while no request is in progress, so a waiting unload request there
// would wait for itself.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/request/ObjectPool.h"
#include "content/request/Request.h"

namespace content {

class SceneRequest;
class UnloadSceneRequest;

class IUnloadSceneHandler {
public:
    virtual ~IUnloadSceneHandler() = default;
    virtual void onStart(UnloadSceneRequest& request) = 0;
    virtual void onUpdate(UnloadSceneRequest& request) = 0;
};

class RuntimeUnloadSceneHandler final : public IUnloadSceneHandler {
public:
    void onStart(UnloadSceneRequest& request) override;
    void onUpdate(UnloadSceneRequest& request) override;
};

class UnloadSceneRequest final : public Request {
public:
    static constexpr const char* kTypeName = "UnloadSceneRequest";
    const char* typeName() const override { return kTypeName; }

    using HandlerFactory = std::function<std::shared_ptr<IUnloadSceneHandler>()>;
    static HandlerFactory& createHandler();

    static std::shared_ptr<UnloadSceneRequest> unLoadSceneAsync(std::string_view path);

    std::shared_ptr<IUnloadSceneHandler> handler;
    std::shared_ptr<SceneRequest> sceneRequest;
    std::string path;
    // Set when sceneRequest has been disposed of.
    bool sceneUnloaded = false;

    static ObjectPool<UnloadSceneRequest>& pool();

protected:
    void onStart() override;
    void onUpdate() override;
    void onComplete() override;
};

}  // namespace content
