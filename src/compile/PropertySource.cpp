/*
 * Turns JSON nodes into engine property values. parseProperties walks an object's members and
 * hands each value to parsePropertyValue, which maps plain values by their JSON kind and passes
 * one-key objects on to typedValue. Asset addresses are appended to the caller's reference list on
 * the way, so one list can gather them over many calls.
 */
#include "compile/PropertySource.h"

#include <fmt/format.h>

namespace pack {
namespace {

glm::vec4 vectorOf(const std::vector<float>& f) {
    glm::vec4 v(0.0f);
    for (size_t i = 0; i < f.size() && i < 4; ++i) v[static_cast<glm::length_t>(i)] = f[i];
    return v;
}

engine::PropertyValue typedValue(const std::string& type, const JsonNode& value, ReferenceList& references) {
    if (type == "bool") return value.asBool();
    if (type == "int") return value.asInt64();
    if (type == "float") return value.asNumber();
    if (type == "text") return value.asString();
    if (type == "vector2") return glm::vec2(vectorOf(value.asFloats(2, 2)));
    if (type == "vector3") return glm::vec3(vectorOf(value.asFloats(3, 3)));
    if (type == "vector4") return vectorOf(value.asFloats(4, 4));
    if (type == "quaternion") {
        glm::vec4 q = vectorOf(value.asFloats(4, 4));
        // The source order is x, y, z, w but the glm::quat constructor takes w first: [0, 0, 0, 1]
        // becomes quat(1, 0, 0, 0), no rotation.
        return glm::quat(q.w, q.x, q.y, q.z);
    }
    if (type == "color") {
        auto channels = value.asFloats(3, 4);
        return engine::Color(channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0f);
    }
    if (type == "floats") return value.asFloats(0, SIZE_MAX);
    if (type == "asset") {
        std::string address = value.asString();
        if (address.empty()) value.fail("an asset reference needs an address");
        references.push_back(address);
        return address;
    }
    value.fail(fmt::format("unknown value type \"{}\" (expected bool, int, float, text, vector2, vector3, vector4, "
                           "quaternion, color, floats or asset)",
                           type));
}

}  // namespace

engine::PropertyValue parsePropertyValue(const JsonNode& node, ReferenceList& references) {
    const auto& value = node.value();
    if (value.IsNull()) return std::monostate{};
    if (value.IsBool()) return value.GetBool();
    // Whole numbers must be tested before IsNumber, which is true for them too. 3 becomes an int,
    // while 3.0 becomes a float.
    if (value.IsInt64()) return value.GetInt64();
    if (value.IsNumber()) {
        // Catches whole numbers just above the int64 range, such as 9223372036854775808, which
        // would otherwise turn into a double and could lose digits.
        if (value.IsUint64()) node.fail("the whole number does not fit 64 bits");
        return value.GetDouble();
    }
    if (value.IsString()) return node.asString();
    if (value.IsArray())
        node.fail("a list needs its type: {\"vector3\": [...]}, {\"color\": [...]}, {\"floats\": [...]} and so on");
    auto members = node.members();
    // Only objects get this far. Both {} and an object with two keys are refused.
    if (members.size() != 1) node.fail("a typed value is an object with one key, its type");
    return typedValue(members.front().first, members.front().second, references);
}

std::vector<engine::Property> parseProperties(const JsonNode& node, ReferenceList& references) {
    std::vector<engine::Property> properties;
    for (const auto& [name, value] : node.members()) {
        if (name.empty()) value.fail("a property needs a name");
        properties.push_back(engine::Property{name, parsePropertyValue(value, references)});
    }
    return properties;
}

}  // namespace pack
