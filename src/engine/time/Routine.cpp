/*
 * Decides which coroutine frame runs next at each co_await and at a routine's end. An outermost
 * routine and those nested in it share one RoutineState, whose leaf is the frame the scheduler
 * resumes. Waits are recorded there, while entering and leaving a nested routine transfers control
 * directly, without the scheduler.
 */
#include "engine/time/Routine.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

void routine_detail::logEscapedException() { Log::reportEscaped("unknown exception in routine"); }

void routine_detail::WaitAwaiter::await_suspend(Routine::Handle h) const {
    auto* state = h.promise().state;
    state->leaf = h;
    state->wait = wait.kind;
    // The frame's routine pass skips routines suspended in that same frame, so even a wait of zero
    // seconds lasts until a later one.
    state->suspendedFrame = Time::frameCount();
    if (wait.kind == RoutineWait::GameTime) state->target = Time::time() + wait.seconds;
    if (wait.kind == RoutineWait::Realtime) state->target = Time::realtimeSinceStartup() + wait.seconds;
}

void routine_detail::ConditionAwaiter::await_suspend(Routine::Handle h) {
    auto* state = h.promise().state;
    state->leaf = h;
    state->wait = RoutineWait::Condition;
    state->condition = std::move(condition);
    state->suspendedFrame = Time::frameCount();
}

std::coroutine_handle<> routine_detail::NestedAwaiter::await_suspend(Routine::Handle outer) {
    auto innerHandle = inner.handle();
    auto& promise = innerHandle.promise();
    promise.state = outer.promise().state;
    promise.continuation = outer;
    promise.state->leaf = innerHandle;
    return innerHandle;  // runs the nested routine at once
}

void routine_detail::NestedAwaiter::await_resume() {
    if (!inner.valid()) return;
    // The nested frame is still suspended at its end, so its promise can be read here.
    if (auto error = inner.handle().promise().error) std::rethrow_exception(error);
}

std::coroutine_handle<> routine_detail::RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        promise.state->leaf = promise.continuation;
        return promise.continuation;
    }
    if (promise.state) {
        promise.state->finished = true;
        promise.state->wait = RoutineWait::None;
    }
    return std::noop_coroutine();
}

void routine_detail::RoutinePromise::unhandled_exception() {
    // Kept for the awaiting routine's await_resume() to rethrow.
    if (continuation) {
        error = std::current_exception();
        return;
    }
    routine_detail::logEscapedException();
    if (state) state->failed = true;
}

}  // namespace engine
