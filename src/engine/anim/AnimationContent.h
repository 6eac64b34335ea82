#pragma once
// Animator controllers and clips from their readable source (docs/PACKING.md, "Animation and
// timeline content"). Faults throw ContentFormatError naming the place.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ContentJson.h"

namespace engine {

std::shared_ptr<AnimationClip> readAnimationClip(const JsonValue& source);
std::shared_ptr<AnimatorController> readAnimatorController(std::string_view text, std::string name);

// The controller at a content address; null with the error logged when it is missing or
// damaged: "animator controller 'Assets/x.animator' not loaded: states[0]: \"name\" is missing".
std::shared_ptr<AnimatorController> loadAnimatorController(std::string_view address);

}  // namespace engine
