#pragma once
// The animation controller component: plays the states of its controller asset, one at a
// time, with cross-fades between them. Each frame it advances the current state by the
// scaled delta time × its speed × the state's speed, fires the clip's events that the step
// passed (each calls the named method on the object's components that take animation
// events), and works out the root's motion for the step. A component of the object that
// handles root motion receives that change instead of the object being moved; without one
// the object moves by it when applyRootMotion is set.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

// A component that moves its object by the animation's root motion itself.
class RootMotionHandler {
public:
    virtual ~RootMotionHandler() = default;
    virtual void onAnimatorMove(const glm::vec3& deltaPosition) = 0;
};

// A component that takes animation events: true when it has a method of that name.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool onAnimationEvent(std::string_view functionName, std::string_view parameter) = 0;
};

class Animator final : public Behaviour {
public:
    const char* typeName() const override { return "Animator"; }

    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    // Enters the controller's default state at time 0.
    void setController(std::shared_ptr<AnimatorController> controller);

    float speed = 1.0f;
    bool applyRootMotion = true;

    // Starts a state at a normalized time (0: its start); false for an unknown state.
    bool play(std::string_view stateName, float normalizedTime = 0.0f);
    // Blends from the current state into another over `duration` seconds (normalized by the
    // new clip's length when `normalizedDuration`).
    bool crossFade(std::string_view stateName, float duration, bool normalizedDuration = false);

    const std::string& currentStateName() const { return current_.name; }
    // The current state's time in units of its clip length (1 = one pass; beyond 1 for a
    // clip that looped).
    float normalizedTime() const;
    float stateTime() const { return current_.time; }
    bool isInTransition() const { return fadeDuration_ > 0.0f; }
    // The clips of the controller (empty without one).
    const std::vector<std::shared_ptr<AnimationClip>>& animationClips() const;

    // Advances by `seconds` of animation time (what update() does with the frame's delta).
    void advance(float seconds);

    // A timeline's animation track poses the object by one clip at one time.
    void sampleClip(const std::shared_ptr<AnimationClip>& clip, float time);
    const std::shared_ptr<AnimationClip>& sampledClip() const { return sampledClip_; }
    float sampledTime() const { return sampledTime_; }

    std::shared_ptr<Component> clone() const override;

protected:
    void update() override;

private:
    struct Playing {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float stateSpeed = 1.0f;
        float time = 0.0f;
    };
    glm::vec3 step(Playing& state, float seconds, bool fireEvents);
    void fireEvents(const AnimationClip& clip, float from, float to);
    void deliverRootMotion(const glm::vec3& delta);

    std::shared_ptr<AnimatorController> controller_;
    Playing current_;
    Playing previous_;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    std::shared_ptr<AnimationClip> sampledClip_;
    float sampledTime_ = 0.0f;
};

}  // namespace engine
