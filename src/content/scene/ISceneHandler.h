#pragma once
// How a scene request gets its scene: the runtime handler opens the scene's bundles and
// asks the engine to load the scene from them. A new handler for each load.
#include <memory>

namespace engine {
class AsyncOperation;
}

namespace content {

class SceneRequest;

class ISceneHandler {
public:
    virtual ~ISceneHandler() = default;

    // Share of the progress taken by the engine's scene load (the rest by the bundles).
    virtual float progressRate() const = 0;
    virtual void onStart(SceneRequest& request) = 0;
    virtual void update(SceneRequest& request) = 0;
    // Gives back what the handler holds when the request is disposed of.
    virtual void release(SceneRequest& request) = 0;
    // The engine's asynchronous load of the request's scene; null when it cannot start.
    virtual std::shared_ptr<engine::AsyncOperation> loadSceneAsync(SceneRequest& request) = 0;
    // Whether the scene load may start (its bundles are done).
    virtual bool isReady(SceneRequest& request) = 0;
    // Loads synchronously, blocking the main thread.
    virtual void waitForCompletion(SceneRequest& request) = 0;
};

}  // namespace content
