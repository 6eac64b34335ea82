#pragma once
// The controller asset of an Animator: its clips and the states that play them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // none: the state holds no motion
    float speed = 1.0f;
};

class AnimatorController final : public Object {
public:
    explicit AnimatorController(std::string name) : Object(std::move(name)) {}
    const char* typeName() const override { return "AnimatorController"; }

    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state

    const AnimatorState* findState(std::string_view name) const {
        for (const auto& state : states)
            if (state.name == name) return &state;
        return nullptr;
    }
    std::shared_ptr<AnimationClip> findClip(std::string_view name) const {
        for (const auto& clip : clips)
            if (clip->name() == name) return clip;
        return nullptr;
    }
};

}  // namespace engine
