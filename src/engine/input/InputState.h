#pragma once
// The frame state behind Input, written by InputDevice. Internal to the input layer.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/input/Input.h"
#include "engine/input/Touch.h"

namespace engine::detail {

struct MouseButtonState {
    bool held = false;
    bool down = false;  // pressed in this frame
    bool up = false;    // released in this frame
};

struct InputFrameState {
    std::vector<Touch> touches;  // in the order the fingers went down
    MouseButtonState buttons[Input::kMouseButtons];
    glm::vec3 mousePosition{0.0f};
    bool pointerOverUI = false;
    Input::PointerOverUIQuery pointerOverUIQuery;
};

InputFrameState& inputFrameState();

}  // namespace engine::detail
