#pragma once
// Engine value types cross into Lua by copy, like the engine's own structs.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/ScreenRect.h"
#include "engine/math/Color.h"
#include "bridge/Stack.h"

namespace bridge {
template <>
struct BindAsValue<glm::vec2> : std::true_type {};
template <>
struct BindAsValue<glm::vec3> : std::true_type {};
template <>
struct BindAsValue<glm::vec4> : std::true_type {};
template <>
struct BindAsValue<glm::quat> : std::true_type {};
template <>
struct BindAsValue<engine::Color> : std::true_type {};
template <>
struct BindAsValue<engine::ScreenRect> : std::true_type {};
}  // namespace bridge
