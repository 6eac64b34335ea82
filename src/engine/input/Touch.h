#pragma once
// One finger on the screen as the engine reports it for the current frame. Positions are
// screen pixels with the origin at the bottom left.
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

// The engine's touch phases, numbered as the scripts and the recognizer expect.
enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int32_t fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
