#pragma once
// One tween of the tween library: a value driven from its start to its end over a
// duration, by scaled game time or (setUpdate(true)) unscaled real time.
//
// Timing: a tween advances once per frame, in the PreUpdate phase, from the frame after
// the one in which it was created on, by that frame's delta. Its start value is read when
// it first advances (after its delay), so changes made in the frame of creation count.
// On reaching its duration it applies the end value exactly, calls onComplete, then
// onKill, and is gone. kill(false) stops it where it is (onKill only); kill(true) and
// complete() jump to the end first (onComplete, then onKill).
//
// An error escaping a getter, setter or callback goes to the engine's guard (Log::guarded)
// and kills the tween; the other tweens go on. Main thread only; owned by shared_ptr (the
// library keeps every live tween; a caller's handle may outlive it and then reports inactive).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings, chainable; meant right after creation.
    Tween& setEase(Ease ease);
    Tween& setUpdate(bool unscaledTime);  // true: real time, unaffected by timeScale
    Tween& setDelay(double seconds);
    Tween& onComplete(Callback callback);
    Tween& onUpdate(Callback callback);  // after each applied step
    Tween& onKill(Callback callback);

    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    // Ends it; with `complete` the end value is applied and onComplete runs first.
    void kill(bool complete = false);
    void complete() { kill(true); }

    bool isActive() const { return active_; }
    bool isPlaying() const { return active_ && !paused_; }
    bool isComplete() const { return completed_; }
    // For co_await: done once killed or completed.
    bool isDone() const { return !active_; }

    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }
    double delay() const { return delay_; }
    Ease ease() const { return ease_; }
    bool isUnscaled() const { return unscaled_; }

    // Library side: advances by `delta` seconds; false once the tween is gone.
    bool advance(double delta);
    int64_t createdFrame() const { return createdFrame_; }

protected:
    explicit Tween(double duration);
    // Reads the start value; called once, when the tween first advances.
    virtual void begin() = 0;
    // Sets the value for the eased fraction (0 start, 1 end).
    virtual void apply(float easedFraction) = 0;

private:
    void finish(bool completed);

    double duration_;
    double elapsed_ = 0;
    double delay_ = 0;
    double delayElapsed_ = 0;
    Ease ease_ = defaultEase;
    bool unscaled_ = false;
    bool paused_ = false;
    bool active_ = true;
    bool begun_ = false;
    bool completed_ = false;
    bool finishing_ = false;
    int64_t createdFrame_ = 0;
    Callback onComplete_, onUpdate_, onKill_;
};

}  // namespace engine
