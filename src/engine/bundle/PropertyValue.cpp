/*
 * Names the type a value holds and looks properties up by name in a list.
 */
#include "engine/bundle/PropertyValue.h"

#include <algorithm>

namespace engine {

const char* propertyTypeName(const PropertyValue& value) {
    // Indexed by the variant's alternative, so the order must match PropertyValue; the assertion
    // checks only the count.
    static constexpr const char* names[] = {"none",    "bool",    "int",        "float", "text",  "vector2",
                                            "vector3", "vector4", "quaternion", "color", "floats"};
    static_assert(std::size(names) == std::variant_size_v<PropertyValue>);
    return names[value.index()];
}

// With duplicate names the first one wins.
const PropertyValue* findProperty(const std::vector<Property>& properties, std::string_view name) {
    auto it = std::find_if(properties.begin(), properties.end(), [&](const Property& p) { return p.name == name; });
    return it == properties.end() ? nullptr : &it->value;
}

}  // namespace engine
