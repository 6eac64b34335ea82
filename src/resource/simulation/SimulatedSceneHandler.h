#pragma once
// Simulation mode's scene handler: the engine loads the scene by its address from the
// source file under the simulation root. The first update stands for the bundles a packed
// scene waits for (half the progress), so loads keep their frames and their order; the
// file is compiled when the engine's load starts (a scene that does not compile fails the load at once: "_loadAsync is null", or
// "scene is null" when waited for, with the cause in the log) and built over the engine's
// scene-load frames like a scene from a bundle.
#include "content/scene/ISceneHandler.h"

namespace resource {

class SimulatedSceneHandler final : public content::ISceneHandler {
public:
    float progressRate() const override { return 0.5f; }
    void onStart(content::SceneRequest&) override { updates_ = 0; }
    void update(content::SceneRequest&) override { ++updates_; }
    void release(content::SceneRequest&) override {}
    std::shared_ptr<engine::AsyncOperation> loadSceneAsync(content::SceneRequest& request) override;
    bool isReady(content::SceneRequest&) override { return updates_ > 1; }
    void waitForCompletion(content::SceneRequest& request) override;

private:
    int updates_ = 0;
};

}  // namespace resource
