/*
 * Completes an asynchronous operation and calls its handlers, each through `Lifecycle::guarded`.
 */
#include "engine/scene/AsyncOperation.h"

#include "engine/core/Lifecycle.h"

namespace engine {

void AsyncOperation::onCompleted(std::function<void(AsyncOperation&)> handler) {
    if (!handler) return;
    if (done_) {
        Lifecycle::guarded([&] { handler(*this); });
        return;
    }
    completed_.push_back(std::move(handler));
}

void AsyncOperation::finish(Scene scene) {
    scene_ = scene;
    progress_ = 1;
    done_ = true;
    // The list is moved out after `done_` is set, so a handler added during these calls runs at
    // once and cannot disturb the loop.
    auto handlers = std::move(completed_);
    completed_.clear();
    for (auto& handler : handlers) Lifecycle::guarded([&] { handler(*this); });
}

}  // namespace engine
