/*
 * Rounds each component to two decimals, so 0.5 prints as 0.50.
 */
#include "input/VectorText.h"

#include <fmt/format.h>

namespace input {

std::string vectorText(const glm::vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace input
