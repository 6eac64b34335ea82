#pragma once
// One pointer event as the recognizer hands it to its subscribers and the scripts: a value
// record, copied by value. Screen positions are pixels, origin at the bottom left.
#include <cstdint>

#include <glm/vec3.hpp>

namespace input {

struct InputData {
    int32_t Id = 0;               // finger id, or mouse button 0, 1, 2
    glm::vec3 Start{0.0f};        // the press that began the gesture; zero in Down and Up
    glm::vec3 Current{0.0f};      // the position in this frame
    int32_t Frame = 0;            // rendered frames when the record was made
    bool Stay = false;            // a Holding or Sliding record that continues its gesture
    float Time = 0;               // real time since start when the record was made

    // All zero (the value a fresh record has before the scripts fill it).
    InputData() = default;
    // These three take Frame and Time from the engine's clock.
    InputData(int32_t id, glm::vec3 pos);
    InputData(int32_t id, glm::vec3 pos, glm::vec3 start);
    InputData(int32_t id, glm::vec3 pos, glm::vec3 start, bool stay);

    bool operator==(const InputData&) const = default;
};

}  // namespace input
