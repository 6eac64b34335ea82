/*
 * Collects callables posted from any thread in one locked list and runs them as a batch on the
 * main thread. PostTask appends, then ensureInstance makes the engine object if one is needed and
 * the caller is on the main thread; update then calls runPosted each frame. The lists and the weak
 * reference to the component live in one owned state, which has to be created before the first
 * post.
 */
#include "platform/services/SDKDispatcher.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Destroy.h"
#include "platform/PlatformParts.h"

namespace platform {
namespace {

struct DispatcherState {
    std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>();
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> executing;
    std::weak_ptr<SDKDispatcher> instance;
    // Set to the thread that creates the state, so creation belongs on the main thread:
    // ensureInstance compares callers with this id.
    std::thread::id mainThread = std::this_thread::get_id();
};
constinit engine::Owned<DispatcherState> owned{"the main-thread dispatcher", "platform::PlatformRuntime"};

}  // namespace

engine::OwnedPart parts::dispatcher() { return owned.create(); }

std::shared_ptr<SDKDispatcher> SDKDispatcher::Instance() { return owned.current().instance.lock(); }

void SDKDispatcher::ensureInstance() {
    auto& state = owned.current();
    if (!state.instance.expired() || std::this_thread::get_id() != state.mainThread) return;
    {
        std::lock_guard lock(*state.lock);
        if (state.posted.empty()) return;
    }
    auto object = engine::GameObject::create("SDKDispatcher");
    engine::dontDestroyOnLoad(*object);
    state.instance = object->addComponent<SDKDispatcher>();
}

void SDKDispatcher::PostTask(std::function<void()> task) {
    auto& state = owned.current();
    {
        std::lock_guard lock(*state.lock);
        state.posted.push_back(std::move(task));
    }
    ensureInstance();
}

void SDKDispatcher::runPosted() {
    auto& state = owned.current();
    {
        std::lock_guard lock(*state.lock);
        // Only the swap holds the lock, so a task may itself call PostTask without deadlocking;
        // what it posts waits for the next run.
        state.executing.swap(state.posted);
        state.posted.clear();
    }
    // A task may destroy the dispatcher, which empties the lists: run from our own copy.
    std::vector<std::function<void()>> batch;
    batch.swap(state.executing);
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& error) {
            engine::Log::error(std::string("SDKDispatcher: ") + error.what());
        } catch (...) {
            engine::Log::error("SDKDispatcher: an action failed");
        }
    }
}

void SDKDispatcher::onDestroy() {
    auto* state = owned.find();
    if (!state) return;
    std::lock_guard lock(*state->lock);
    state->posted.clear();
    state->executing.clear();
    state->instance.reset();
}

}  // namespace platform
