#pragma once
// The routine scheduler. Routines started here belong to no object; those started through
// Behaviour::startRoutine belong to it and end when it is destroyed or its game object is
// deactivated. The player loop resumes routines after the frame's updates and again at the
// end of the frame.
#include <cstddef>
#include <memory>

#include "engine/time/Routine.h"

namespace engine {

// Refers to a started routine; empty when the start failed. Can be awaited by another
// routine (it has isDone()).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<routine_detail::RoutineState> state) : state_(std::move(state)) {}

    bool valid() const { return static_cast<bool>(state_); }
    // True once the routine no longer runs: finished, failed or stopped (and for an empty handle).
    bool isDone() const;
    // Ran to its end without an exception and without being stopped.
    bool finished() const;
    bool failed() const;
    bool stopped() const;
    // Ends the routine: its frames are destroyed (deferred until it suspends when it is the
    // one running). Stopping a done routine does nothing.
    void stop() const;

    bool operator==(const RoutineHandle& other) const { return state_ == other.state_; }

private:
    std::shared_ptr<routine_detail::RoutineState> state_;
    friend class Routines;
};

class Routines {
public:
    // Runs the routine up to its first suspension and keeps it for the frame loop.
    static RoutineHandle start(Routine routine);
    // The same, owned by an object: the routine is not resumed once the owner is destroyed.
    static RoutineHandle start(Routine routine, const std::shared_ptr<Object>& owner);

    // Frame-loop passes (called by Player).
    static void resumeFrame();
    static void resumeEndOfFrame();

    // Routines still alive.
    static size_t count();
    // Stops every routine (shut-down).
    static void stopAll();
};

}  // namespace engine
