#pragma once
// Progress of an asynchronous scene load or unload, advanced once per frame by the scene
// manager. A load reads its content up to progress 0.9; while allowSceneActivation is
// false it holds there, and the loads queued after it wait too (loads finish in the order
// they were started). Setting it true lets it finish in a later frame (progress 1).
#include <functional>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void setAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    int priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }

    // Called once on completion; a handler added after completion is called at once.
    void onCompleted(std::function<void(AsyncOperation&)> handler);
    // The scene loaded (valid once done) or being unloaded.
    Scene scene() const { return scene_; }

private:
    friend class Scenes;
    void setProgress(float progress) { progress_ = progress; }
    void finish(Scene scene);

    float progress_ = 0;
    bool done_ = false;
    bool allowSceneActivation_ = true;
    int priority_ = 0;
    Scene scene_;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace engine
