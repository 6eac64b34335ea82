#pragma once
// Values that bundle records carry: component properties of object templates and scenes,
// and the fields of data assets. A small closed set, so every value round-trips through
// the binary records exactly.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Color.h"

namespace engine {

using PropertyValue = std::variant<std::monostate, bool, int64_t, double, std::string, glm::vec2, glm::vec3,
                                   glm::vec4, glm::quat, Color, std::vector<float>>;

struct Property {
    std::string name;
    PropertyValue value;

    bool operator==(const Property& other) const = default;
};

// "none", "bool", "int", "float", "text", "vector2", "vector3", "vector4", "quaternion",
// "color", "floats": for messages and the documentation.
const char* propertyTypeName(const PropertyValue& value);

namespace property_detail {
template <class T, class Variant>
struct IsAlternative;
template <class T, class... Types>
struct IsAlternative<T, std::variant<Types...>> : std::bool_constant<(std::is_same_v<T, Types> || ...)> {};
}  // namespace property_detail

// The value as T: exact types, plus the widening a reader expects (an integer is a valid
// float; a float or an integer is a valid `float`; an integer in range is a valid `int`).
// Empty when the value does not convert.
template <class T>
std::optional<T> propertyAs(const PropertyValue& value) {
    if constexpr (property_detail::IsAlternative<T, PropertyValue>::value)
        if (const T* exact = std::get_if<T>(&value)) return *exact;
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
        if (auto* d = std::get_if<double>(&value)) return static_cast<T>(*d);
        if (auto* i = std::get_if<int64_t>(&value)) return static_cast<T>(*i);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (auto* i = std::get_if<int64_t>(&value)) {
            if (*i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                (*i < 0 || static_cast<uint64_t>(*i) <= static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return static_cast<T>(*i);
        }
    }
    return std::nullopt;
}

// The property named `name` in `properties`, or null.
const PropertyValue* findProperty(const std::vector<Property>& properties, std::string_view name);

}  // namespace engine
