#pragma once
// Runs actions posted from any thread on the main thread, once per frame, in posting order.
// The dispatcher lives on an engine object named "SDKDispatcher" that survives scene loads;
// an action that fails is written to the engine error log and the next one runs.
#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace platform {

class SDKDispatcher : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SDKDispatcher";
    const char* typeName() const override { return kTypeName; }

    // From any thread. On the main thread it also makes the dispatcher's object when there
    // is none; posts from other threads wait until the main thread makes it.
    static void PostTask(std::function<void()> task);
    // Main thread, once per frame (the platform frame hook): makes the object when posts
    // are waiting and none exists.
    static void ensureInstance();
    static std::shared_ptr<SDKDispatcher> Instance();
    // Runs what was posted before this call (what the component's update does).
    static void runPosted();

protected:
    void update() override { runPosted(); }
    void onDestroy() override;
};

}  // namespace platform
