/*
 * Plays controller states over time and turns clip curves into root motion and event calls. A
 * frame update scales the delta time and passes it to advance, which steps the current state,
 * blends in the motion of the state being left during a fade, and hands the result to a root
 * motion handler or to the transform. Switching states only rewrites the current and previous
 * playback records and the fade length, which the next advance picks up. Sampling a clip for a
 * timeline is kept apart from this playback.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

// Drops any playback and fade of the old controller. A default state that is empty or not found
// falls back to the first state; a null controller or one without states leaves nothing playing.
void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    current_ = {};
    previous_ = {};
    fadeDuration_ = 0.0f;
    if (!controller_ || controller_->states.empty()) return;
    const AnimatorState* first = controller_->findState(controller_->defaultState);
    if (!first) first = &controller_->states.front();
    current_ = {first->name, first->clip, first->speed, 0.0f};
}

bool Animator::play(std::string_view stateName, float normalizedTime) {
    if (!controller_) {
        Log::warning("Animator is not playing an AnimatorController");
        return false;
    }
    const AnimatorState* state = controller_->findState(stateName);
    if (!state) {
        Log::warning("Animator.Play: State could not be found: " + std::string(stateName));
        return false;
    }
    float length = state->clip ? state->clip->length : 0.0f;
    // Playback time is kept in seconds: normalized time 0.25 on a 2 second clip starts at 0.5. A
    // state without a clip starts at 0.
    current_ = {state->name, state->clip, state->speed, normalizedTime * length};
    previous_ = {};
    fadeDuration_ = 0.0f;
    return true;
}

bool Animator::crossFade(std::string_view stateName, float duration, bool normalizedDuration) {
    if (!controller_) {
        Log::warning("Animator is not playing an AnimatorController");
        return false;
    }
    const AnimatorState* state = controller_->findState(stateName);
    if (!state) {
        Log::warning("Animator.CrossFade: State could not be found: " + std::string(stateName));
        return false;
    }
    float length = state->clip ? state->clip->length : 0.0f;
    // The length is that of the clip being entered, so 0.5 normalized into a 2 second clip fades
    // for 1 second. Without a clip the result is 0, which switches at once.
    float seconds = normalizedDuration ? duration * length : duration;
    // Must come before current_ is overwritten. A fade started during another one leaves from the
    // state that was being entered; the older one is dropped.
    previous_ = current_;
    current_ = {state->name, state->clip, state->speed, 0.0f};
    fadeDuration_ = seconds > 0.0f ? seconds : 0.0f;
    fadeElapsed_ = 0.0f;
    return true;
}

float Animator::normalizedTime() const {
    if (!current_.clip || current_.clip->length <= 0.0f) return 0.0f;
    return current_.time / current_.clip->length;
}

const std::vector<std::shared_ptr<AnimationClip>>& Animator::animationClips() const {
    // Static, so the returned reference stays valid when there is no controller.
    static const std::vector<std::shared_ptr<AnimationClip>> none;
    return controller_ ? controller_->clips : none;
}

void Animator::update() { advance(static_cast<float>(Time::deltaTime()) * speed); }

void Animator::advance(float seconds) {
    // Zero or negative time does nothing at all: root motion handlers are not called either.
    if (!controller_ || seconds <= 0.0f) return;
    // Only the state being entered fires events; the one being left below adds motion alone.
    glm::vec3 delta = step(current_, seconds, true);
    if (fadeDuration_ > 0.0f) {
        glm::vec3 old = step(previous_, seconds, false);
        fadeElapsed_ += seconds;
        // The weight includes this step: 0.25 s into a 1 s fade gives 0.75 of the old motion and
        // 0.25 of the new. The step that reaches the end uses the new motion only.
        float w = fadeElapsed_ >= fadeDuration_ ? 1.0f : fadeElapsed_ / fadeDuration_;
        delta = old * (1.0f - w) + delta * w;
        if (w >= 1.0f) {
            fadeDuration_ = 0.0f;
            previous_ = {};
        }
    }
    deliverRootMotion(delta);
}

// Advances one state; the root's change over the step, looping clips wrapping around.
glm::vec3 Animator::step(Playing& state, float seconds, bool events) {
    float from = state.time;
    // The time is not wrapped for looping clips, so normalizedTime can count passes beyond 1. It
    // advances even without a clip.
    state.time += seconds * state.stateSpeed;
    const AnimationClip* clip = state.clip.get();
    if (!clip || clip->length <= 0.0f) return glm::vec3(0.0f);
    const float length = clip->length;
    auto local = [&](float t) { return clip->loop ? std::fmod(t, length) : std::min(t, length); };
    glm::vec3 delta(0.0f);
    // Splits the step at each loop end so that no motion or event is lost. With length 2, going
    // from 1.5 to 2.5 covers 1.5 to 2 and then 0 to 0.5.
    if (clip->loop) {
        float a = from;
        while (a < state.time) {
            float passEnd = (std::floor(a / length) + 1.0f) * length;
            float b = std::min(passEnd, state.time);
            float la = local(a);
            // At the end of a pass fmod would give 0 and the motion would jump back to the start,
            // so the full length is used.
            float lb = b >= passEnd ? length : local(b);
            delta += clip->rootPosition(lb) - clip->rootPosition(la);
            if (events) fireEvents(*clip, la, lb);
            a = b;
        }
    } else {
        float la = local(from);
        float lb = local(state.time);
        delta = clip->rootPosition(lb) - clip->rootPosition(la);
        // Once the clip has ended both times clamp to its length, so its last events do not fire
        // again.
        if (events && lb > la) fireEvents(*clip, la, lb);
    }
    return delta;
}

// Events in (from, to]; one at time 0 fires when a pass starts there.
void Animator::fireEvents(const AnimationClip& clip, float from, float to) {
    auto owner = gameObject();
    if (!owner) return;
    for (const auto& event : clip.events) {
        // Leaving out the start keeps an event on the border of two steps from firing twice; time
        // 0 needs its own case, as no earlier step could include it.
        bool inside = (event.time > from && event.time <= to) || (from == 0.0f && event.time == 0.0f && to > 0.0f);
        if (!inside) continue;
        bool received = false;
        for (const auto& component : owner->components())
            if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.get()))
                received = receiver->onAnimationEvent(event.functionName, event.parameter) || received;
        if (!received)
            Log::error("'" + owner->name() + "' AnimationEvent '" + event.functionName + "' on animation '" +
                       clip.name() + "' has no receiver! Are you missing a component?");
    }
}

void Animator::deliverRootMotion(const glm::vec3& delta) {
    auto owner = gameObject();
    if (!owner) return;
    // The curves are in the object's own frame; handlers and the move get world space.
    const glm::vec3 world = owner->transform()->rotation() * delta;
    for (const auto& component : owner->components())
        if (auto* handler = dynamic_cast<RootMotionHandler*>(component.get())) {
            // The first handler takes over the motion whatever applyRootMotion says, and it is
            // called for zero motion too.
            handler->onAnimatorMove(world);
            return;
        }
    if (applyRootMotion && world != glm::vec3(0.0f))
        owner->transform()->setPosition(owner->transform()->position() + world);
}

// Only records the sample; the controller's states, time and fade are untouched.
void Animator::sampleClip(const std::shared_ptr<AnimationClip>& clip, float time) {
    sampledClip_ = clip;
    sampledTime_ = time;
}

std::shared_ptr<Component> Animator::clone() const {
    auto copy = std::make_shared<Animator>();
    copy->speed = speed;
    copy->applyRootMotion = applyRootMotion;
    // The copy shares the controller but starts in its default state at time 0; fade and sampled
    // clip are not carried over.
    copy->setController(controller_);
    return copy;
}

}  // namespace engine
