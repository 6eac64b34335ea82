/*
 * Holds one-shot callbacks in an unsorted list, each with an owner key and a due time on the
 * real-time clock. The first add registers a PreUpdate pass that scans the list and runs what is
 * due. The pass's id lives beside the list, so destroying the state also removes the pass.
 */
#include "presentation/modelview/ModelTimers.h"

#include <algorithm>
#include <vector>

#include "engine/log/Log.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "presentation/modelview/ModelViewParts.h"

namespace presentation {
namespace {

struct Timer {
    double due;
    const void* owner;
    std::function<void()> callback;
};

struct TimerState {
    std::vector<Timer> timers;
    int systemId = -1;

    TimerState() = default;
    TimerState(TimerState&& other) noexcept : timers(std::move(other.timers)), systemId(other.systemId) {
        // Otherwise the moved-from object's destructor would remove the system this one now owns.
        other.systemId = -1;
    }
    TimerState& operator=(TimerState&& other) noexcept {
        std::swap(timers, other.timers);
        std::swap(systemId, other.systemId);
        return *this;
    }
    ~TimerState() {
        if (systemId >= 0) engine::Player::removeSystem(systemId);
    }
};

constinit engine::Owned<TimerState> owned{"the model view timers", "presentation::ModelViewRuntime"};

}  // namespace

engine::OwnedPart parts::modelTimers() { return owned.create(); }

void ModelTimers::add(double seconds, const void* owner, std::function<void()> callback) {
    auto& state = owned.current();
    if (state.systemId < 0) state.systemId = engine::Player::addSystem(engine::PlayerPhase::PreUpdate, [] { update(); });
    // The due time is absolute: 2 seconds asked for at 10.5 gives 12.5. An owner's earlier timers
    // stay, so one owner can have several pending.
    state.timers.push_back({engine::Time::realtimeSinceStartup() + seconds, owner, std::move(callback)});
}

bool ModelTimers::exists(const void* owner) {
    const auto& timers = owned.current().timers;
    return std::any_of(timers.begin(), timers.end(), [owner](const Timer& t) { return t.owner == owner; });
}

void ModelTimers::remove(const void* owner) {
    auto& timers = owned.current().timers;
    std::erase_if(timers, [owner](const Timer& t) { return t.owner == owner; });
}

void ModelTimers::update() {
    auto* state = owned.find();
    if (!state) return;
    double now = engine::Time::realtimeSinceStartup();
    for (size_t i = 0; i < state->timers.size();) {
        if (state->timers[i].due > now) {
            ++i;
            continue;
        }
        // Moved out and erased before it runs: the callback may change the list, and exists() no
        // longer counts this timer while it runs.
        auto callback = std::move(state->timers[i].callback);
        state->timers.erase(state->timers.begin() + static_cast<std::ptrdiff_t>(i));
        engine::Log::guarded([&] { callback(); }, "a model view timer failed");
        i = 0;  // a callback may have added or removed timers
    }
}

}  // namespace presentation
