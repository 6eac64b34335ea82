/*
 * Runs one tween from its delay through its steps to its end. Each advance() uses up the delay,
 * reads the start value once through begin(), and passes the eased fraction to apply(). Reaching
 * the duration, kill() and an escaped error all end in finish(), which takes effect once.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr std::string_view kUnknownError = "tween: unknown exception";

}  // namespace

Tween::Tween(double duration) : duration_(std::max(0.0, duration)), createdFrame_(Time::frameCount()) {}

Tween& Tween::setEase(Ease ease) {
    ease_ = ease == Ease::Unset ? defaultEase : ease;
    return *this;
}
Tween& Tween::setUpdate(bool unscaledTime) {
    unscaled_ = unscaledTime;
    return *this;
}
Tween& Tween::setDelay(double seconds) {
    delay_ = std::max(0.0, seconds);
    return *this;
}
Tween& Tween::onComplete(Callback callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::onUpdate(Callback callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::onKill(Callback callback) {
    onKill_ = std::move(callback);
    return *this;
}

bool Tween::advance(double delta) {
    if (!active_) return false;
    if (paused_ || delta < 0) return true;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += delta;
        if (delayElapsed_ < delay_) return true;
        // With a delay of 0.1 and 0.08 already waited, a delta of 0.05 makes 0.13, so 0.03 goes
        // into the first step.
        delta = delayElapsed_ - delay_;  // the part of this frame past the delay
    }
    auto self = shared_from_this();  // callbacks may drop the caller's handle
    const bool stepped = Log::guarded([&] {
        if (!begun_) {
            begun_ = true;
            begin();
        }
        elapsed_ = std::min(duration_, elapsed_ + delta);
        // Frame deltas are sums of fractions such as 1/30: 15 of them must reach 0.5 s.
        const bool reached = elapsed_ + 1e-9 >= duration_;
        if (reached) elapsed_ = duration_;
        // A zero duration counts as reached at once, so the division is not evaluated for it.
        apply(reached ? 1.0f : evaluateEase(ease_, static_cast<float>(elapsed_ / duration_)));
        if (onUpdate_) onUpdate_();
        // The setter or onUpdate may have killed the tween during this step.
        if (reached && active_) finish(true);
    }, kUnknownError);
    if (!stepped) finish(false);
    return active_;
}

void Tween::kill(bool complete) {
    if (!active_ || finishing_) return;
    if (!complete) {
        finish(false);
        return;
    }
    auto self = shared_from_this();
    const bool ended = Log::guarded([&] {
        // Even a tween that never advanced reads its start value before jumping to the end; any
        // remaining delay is ignored.
        if (!begun_) {
            begun_ = true;
            begin();
        }
        elapsed_ = duration_;
        apply(1.0f);
        finish(true);
    }, kUnknownError);
    if (!ended) finish(false);
}

void Tween::finish(bool completed) {
    if (!active_ || finishing_) return;
    // Set before the callbacks run, so a kill() from inside onComplete returns without finishing
    // twice.
    finishing_ = true;
    completed_ = completed;
    // Callbacks are taken out first: they may hold the last handle of what they capture.
    auto onComplete = std::move(onComplete_);
    auto onKill = std::move(onKill_);
    onUpdate_ = nullptr;
    if (completed && onComplete) Log::guarded(onComplete, kUnknownError);
    // onComplete still sees the tween as active, onKill no longer does.
    active_ = false;
    if (onKill) Log::guarded(onKill, kUnknownError);
}

}  // namespace engine
