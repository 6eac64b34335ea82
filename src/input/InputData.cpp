/*
 * Chains the shorter constructors to the four-argument one, so the frame count and real time are
 * read in one place; omitted arguments become a zero start and no stay.
 */
#include "input/InputData.h"

#include "engine/time/Time.h"

namespace input {

InputData::InputData(int32_t id, glm::vec3 pos) : InputData(id, pos, glm::vec3(0.0f), false) {}

InputData::InputData(int32_t id, glm::vec3 pos, glm::vec3 start) : InputData(id, pos, start, false) {}

InputData::InputData(int32_t id, glm::vec3 pos, glm::vec3 start, bool stay)
    : Id(id),
      Start(start),
      Current(pos),
      Frame(static_cast<int32_t>(engine::Time::renderedFrameCount())),
      Stay(stay),
      Time(static_cast<float>(engine::Time::realtimeSinceStartup())) {}

}  // namespace input
