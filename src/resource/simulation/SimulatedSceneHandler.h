#pragma once
// Simulation mode's scene handler: no bundles to wait for; the engine loads the scene by
// its address from the source file under the simulation root, compiled when the load
// starts (a scene that does not compile fails the load at once: "_loadAsync is null", or
// "scene is null" when waited for, with the cause in the log) and built over the engine's
// scene-load frames like a scene from a bundle.
#include "content/scene/ISceneHandler.h"

namespace resource {

class SimulatedSceneHandler final : public content::ISceneHandler {
public:
    float progressRate() const override { return 1.0f; }
    void onStart(content::SceneRequest&) override {}
    void update(content::SceneRequest&) override {}
    void release(content::SceneRequest&) override {}
    std::shared_ptr<engine::AsyncOperation> loadSceneAsync(content::SceneRequest& request) override;
    bool isReady(content::SceneRequest&) override { return true; }
    void waitForCompletion(content::SceneRequest& request) override;
};

}  // namespace resource
