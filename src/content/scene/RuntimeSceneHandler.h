#pragma once
// Loads a scene from bundles: the scene's bundle set first (progress 0 to 0.5), then the
// engine's scene load by the scene's name, the file name of its address without the
// extension (0.5 to 1).
#include <memory>

#include "content/scene/ISceneHandler.h"

namespace content {

class Dependencies;

class RuntimeSceneHandler final : public ISceneHandler {
public:
    float progressRate() const override { return 0.5f; }
    void onStart(SceneRequest& request) override;
    void update(SceneRequest& request) override;
    void release(SceneRequest& request) override;
    std::shared_ptr<engine::AsyncOperation> loadSceneAsync(SceneRequest& request) override;
    bool isReady(SceneRequest& request) override;
    // Bundle failures fail the request with the bundle's error before the engine is asked.
    void waitForCompletion(SceneRequest& request) override;

    const std::shared_ptr<Dependencies>& dependencies() const { return _dependencies; }

private:
    std::shared_ptr<Dependencies> _dependencies;
};

}  // namespace content
