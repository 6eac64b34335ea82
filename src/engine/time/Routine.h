#pragma once
// Frame-driven routines as C++20 coroutines.
//
//   engine::Routine boot() {
//       co_await engine::nextFrame();          // resumes in the next frame's routine pass
//       co_await engine::seconds(0.5);         // scaled game time
//       co_await engine::realtimeSeconds(1);   // real time, not scaled, not paused
//       co_await engine::until([&] { return ready; });
//       co_await request;                      // anything with isDone() (also pointers, shared_ptrs)
//       co_await otherRoutine();               // nested: runs at once, this one waits for its end
//       co_await engine::endOfFrame();         // after the frame's end-of-frame destruction
//   }
//
// A Routine does nothing until it is started (Routines::start, Behaviour::startRoutine) or
// awaited by another routine; then it runs synchronously up to its first suspension.
// A routine that suspends in frame N is looked at again from frame N + 1 on (end-of-frame
// waits: at the end of frame N). Conditions and requests that already hold do not suspend.
// An exception escaping a nested routine reaches the routine that awaits it; one escaping
// the outermost routine is written to the exception log and ends the routine.
// A lambda's captures live in the lambda object, not in the routine: keep the lambda alive
// while its routine runs, or pass what the routine needs as parameters (those are copied
// into the routine).
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Object;

enum class RoutineWait { None, NextFrame, GameTime, Realtime, Condition, EndOfFrame };

namespace routine_detail {

// The shared state of one started routine (its outermost frame and every nested one).
struct RoutineState {
    std::coroutine_handle<> top;   // outermost frame, owned here once started
    std::coroutine_handle<> leaf;  // innermost suspended frame: the one to resume
    RoutineWait wait = RoutineWait::None;
    double target = 0;  // clock value to reach for GameTime / Realtime waits
    std::function<bool()> condition;
    int64_t suspendedFrame = 0;
    std::weak_ptr<Object> owner;
    bool hasOwner = false;
    bool running = false;   // inside resume(): stopping is deferred until it suspends
    bool finished = false;  // ran to its end (or ended by an exception)
    bool failed = false;    // ended by an exception
    bool stopped = false;
};

void logEscapedException();

}  // namespace routine_detail

// An awaitable that waits for a clock or for the next frame.
struct WaitFor {
    RoutineWait kind;
    double seconds = 0;
};

inline WaitFor nextFrame() { return {RoutineWait::NextFrame}; }
inline WaitFor seconds(double s) { return {RoutineWait::GameTime, s}; }
inline WaitFor realtimeSeconds(double s) { return {RoutineWait::Realtime, s}; }
inline WaitFor endOfFrame() { return {RoutineWait::EndOfFrame}; }

// Waits until the condition holds (tested at once, then once per frame's routine pass).
struct WaitUntil {
    std::function<bool()> condition;
};
inline WaitUntil until(std::function<bool()> condition) { return {std::move(condition)}; }

// Anything that reports completion, such as a request or an asynchronous operation.
template <class T>
concept DoneTestable = requires(T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

namespace routine_detail {
struct RoutinePromise;
}

class Routine {
public:
    using promise_type = routine_detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle() const { return handle_; }

private:
    friend struct routine_detail::RoutinePromise;
    explicit Routine(Handle h) : handle_(h) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace routine_detail {

struct WaitAwaiter {
    WaitFor wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NestedAwaiter {
    Routine inner;
    bool await_ready() const noexcept { return !inner.valid(); }
    std::coroutine_handle<> await_suspend(Routine::Handle outer);
    void await_resume();
};

struct RoutinePromise {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(WaitFor wait) { return {wait}; }
    ConditionAwaiter await_transform(WaitUntil wait) { return {std::move(wait.condition)}; }
    NestedAwaiter await_transform(Routine&& inner) { return {std::move(inner)}; }
    NestedAwaiter await_transform(Routine& inner) { return {std::move(inner)}; }

    // A request held by reference: it lives at least as long as the co_await expression.
    template <class T>
        requires DoneTestable<std::remove_reference_t<T>>
    ConditionAwaiter await_transform(T&& request) {
        auto* target = &request;
        return {[target] { return static_cast<bool>(target->isDone()); }};
    }
    // Absent requests count as done.
    template <DoneTestable T>
    ConditionAwaiter await_transform(T* request) {
        if (!request) return {};
        return {[request] { return static_cast<bool>(request->isDone()); }};
    }
    template <DoneTestable T>
    ConditionAwaiter await_transform(const std::shared_ptr<T>& request) {
        if (!request) return {};
        return {[request] { return static_cast<bool>(request->isDone()); }};
    }
};

}  // namespace routine_detail

}  // namespace engine
