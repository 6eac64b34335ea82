#pragma once
// The engine's default text form of a vector, "(1.00, 2.00, 3.00)", as the gesture log
// lines and the scripts' view of input records show it.
#include <string>

#include <glm/vec3.hpp>

namespace input {

std::string vectorText(const glm::vec3& v);

}  // namespace input
