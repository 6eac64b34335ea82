/*
 * Schedules started routines: a list holds their states, and two passes resume those whose wait is
 * over, one during the frame and one at its end. Starting a routine takes over its coroutine
 * frame, lists it and runs it at once to its first suspension. Ending, failing or stopping sets
 * flags and destroys the frames, while the state lives on for handles that still refer to it.
 * Entries that are done leave the list only when no pass is walking it.
 */
#include "engine/time/Routines.h"

#include <algorithm>
#include <vector>

#include "engine/EngineParts.h"
#include "engine/core/Object.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

using routine_detail::RoutineState;

// Tolerance for clock waits: 30 frames of 1/30 s must reach one second.
constexpr double clockEpsilon = 1e-9;

void destroyFrames(RoutineState& state) {
    auto top = std::exchange(state.top, {});
    state.leaf = {};
    state.condition = nullptr;
    state.wait = RoutineWait::None;
    if (top) top.destroy();  // also destroys nested frames: they live in the awaiting frames
}

bool done(const RoutineState& state) { return state.finished || state.stopped; }

void stopState(RoutineState& state);

// Routines still alive when their owner goes are stopped: their frames go, and a handle kept
// elsewhere reads them as stopped.
struct RoutineList {
    std::vector<std::shared_ptr<RoutineState>> states;

    RoutineList() = default;
    RoutineList(RoutineList&&) = default;
    RoutineList& operator=(RoutineList&&) = default;
    ~RoutineList() {
        for (const auto& state : std::exchange(states, {})) stopState(*state);
    }
};

constinit Owned<RoutineList> owned{"the routines", "engine::EngineRuntime"};
std::vector<std::shared_ptr<RoutineState>>& live() { return owned.current().states; }

void resume(RoutineState& state) {
    // A member routine may destroy its own object; the owner stays in memory until the
    // routine suspends, so the routine never runs on a freed object.
    auto pinnedOwner = state.owner.lock();
    // Cleared before resuming, since the routine's next co_await writes a new wait into the same
    // state.
    state.wait = RoutineWait::None;
    state.condition = nullptr;
    state.running = true;
    state.leaf.resume();
    state.running = false;
    if (done(state)) destroyFrames(state);
}

bool ownerGone(const RoutineState& state) {
    if (!state.hasOwner) return false;
    auto owner = state.owner.lock();
    return isNull(owner.get());
}

// A running coroutine must not be destroyed, so a routine that stops itself is only marked;
// resume() destroys its frames once it suspends or ends.
void stopState(RoutineState& state) {
    if (done(state)) return;
    state.stopped = true;
    if (!state.running) destroyFrames(state);
}

bool ready(RoutineState& state) {
    // A routine suspended in frame 10 is first tested in frame 11. With seconds(0.5) begun at time
    // 2.0 the target is 2.5, reached in the first later pass whose clock reads about 2.5.
    if (state.suspendedFrame >= Time::frameCount()) return false;
    switch (state.wait) {
        case RoutineWait::NextFrame: return true;
        case RoutineWait::GameTime: return Time::time() + clockEpsilon >= state.target;
        case RoutineWait::Realtime: return Time::realtimeSinceStartup() + clockEpsilon >= state.target;
        case RoutineWait::Condition: return !state.condition || state.condition();
        case RoutineWait::EndOfFrame:
        case RoutineWait::None: return false;
    }
    return false;
}

// Passes in progress: pruning waits for the outermost one so that indices stay stable.
int passDepth = 0;

void prune() {
    if (passDepth > 0) return;
    auto& states = live();
    states.erase(std::remove_if(states.begin(), states.end(), [](const auto& s) { return done(*s); }), states.end());
}

RoutineHandle startState(Routine routine, const std::shared_ptr<Object>* owner) {
    if (!routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    auto handle = routine.release();
    handle.promise().state = state.get();
    state->top = handle;
    state->leaf = handle;
    if (owner) {
        state->owner = *owner;
        state->hasOwner = true;
    }
    live().push_back(state);
    // The local pointer keeps the state alive if the routine calls stopAll(), which may prune it
    // from the list while it runs.
    resume(*state);
    return RoutineHandle(state);
}

}  // namespace

OwnedPart parts::routines() { return owned.create(); }

bool RoutineHandle::isDone() const { return !state_ || done(*state_); }
// An exception sets finished as well as failed, and a routine that stops itself may still run to
// its end, so both other flags are excluded.
bool RoutineHandle::finished() const { return state_ && state_->finished && !state_->failed && !state_->stopped; }
bool RoutineHandle::failed() const { return state_ && state_->failed; }
bool RoutineHandle::stopped() const { return state_ && state_->stopped; }
void RoutineHandle::stop() const {
    if (state_) stopState(*state_);
}

RoutineHandle Routines::start(Routine routine) { return startState(std::move(routine), nullptr); }

RoutineHandle Routines::start(Routine routine, const std::shared_ptr<Object>& owner) {
    return startState(std::move(routine), &owner);
}

void Routines::resumeFrame() {
    auto& states = live();
    // Routines started during the pass are appended; they suspended in this frame and wait.
    const size_t count = states.size();
    ++passDepth;
    for (size_t i = 0; i < count; ++i) {
        // Copies the pointer, because a resumed routine may start another and make the vector
        // reallocate.
        auto state = states[i];
        if (done(*state) || state->running) continue;
        if (ownerGone(*state)) {
            stopState(*state);
            continue;
        }
        bool go = false;
        try {
            go = ready(*state);
        } catch (...) {
            // A throwing condition ends the whole routine, nested frames included; no co_await
            // rethrows it, so an awaiting routine cannot catch it.
            routine_detail::logEscapedException();
            state->failed = true;
            state->finished = true;
            destroyFrames(*state);
            continue;
        }
        if (go) resume(*state);
    }
    --passDepth;
    prune();
}

void Routines::resumeEndOfFrame() {
    // Collected before resuming, so a routine that awaits endOfFrame() again waits for the next
    // call instead of repeating in this loop.
    std::vector<std::shared_ptr<RoutineState>> waiting;
    for (const auto& state : live())
        if (state->wait == RoutineWait::EndOfFrame && !done(*state) && !state->running) waiting.push_back(state);
    ++passDepth;
    for (const auto& state : waiting) {
        if (done(*state) || state->wait != RoutineWait::EndOfFrame) continue;
        if (ownerGone(*state)) {
            stopState(*state);
            continue;
        }
        resume(*state);
    }
    --passDepth;
    prune();
}

size_t Routines::count() {
    size_t n = 0;
    for (const auto& state : live())
        if (!done(*state)) ++n;
    return n;
}

void Routines::stopAll() {
    // Works on a copy, as destroying frames runs the destructors of their locals, which may start
    // routines and change the list.
    auto states = live();
    for (const auto& state : states) stopState(*state);
    prune();
}

}  // namespace engine
